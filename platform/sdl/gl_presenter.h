// Puts a finished picture on the window: the back buffer is drawn into the
// window's framebuffer (scaled, aspect kept, when the sizes differ) through
// the gamma ramp, then the window's buffers are swapped.
#pragma once

#include "platform/display_driver.h"

#include <epoxy/gl.h>

namespace platform::sdl {

class GlPresenter {
 public:
  GlPresenter();
  ~GlPresenter();
  Result Present(Surface* picture);
  void SetGammaRamp(const GammaRamp& ramp);
  const GammaRamp& gammaRamp() const { return ramp_; }
  // Pictures put on the window so far (the input script's "frame=").
  int presentedFrames() const { return presented_; }

 private:
  bool EnsureResources();
  GLuint program_ = 0, vao_ = 0, scratch_ = 0, gamma_ = 0;
  int contextGeneration_ = 0;
  GammaRamp ramp_;
  bool gammaDirty_ = true;
  int presented_ = 0;
};

}  // namespace platform::sdl
