/*
 * Draws a picture as one letterboxed rectangle through a gamma lookup texture. Present makes sure
 * that the context and the GL objects exist, refreshes the lookup if the ramp has changed, picks
 * or uploads the picture's texture, then draws and swaps. SetGammaRamp makes no GL call: it stores
 * the ramp and sets gammaDirty_, so it can run before a context exists.
 */
#include "platform/sdl/gl_presenter.h"

#include "platform/memory_surface.h"
#include "platform/scripted_clock.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/gl_surfaces.h"
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <vector>

namespace platform::sdl {

GlPresenter::GlPresenter() {
  for (int i = 0; i < 256; ++i) {
    // Identity ramp: 257 spreads 8 bits over 16, so 0 stays 0, 128 becomes 32896 and 255 becomes
    // 65535.
    uint16_t v = static_cast<uint16_t>(i * 257);
    ramp_.red[i] = ramp_.green[i] = ramp_.blue[i] = v;
  }
}

GlPresenter::~GlPresenter() {
  // The context may be gone at exit; GL objects die with it.
}

bool GlPresenter::EnsureResources() {
  // The old names are dropped without deleting them, because in the new context the same numbers
  // could belong to other objects.
  if (contextGeneration_ != TheWindow().contextGeneration()) program_ = 0;  // made in a context now gone
  if (program_) return true;
  contextGeneration_ = TheWindow().contextGeneration();
  program_ = BuildProgram(kPresentVertexShader, kPresentFragmentShader);
  if (!program_) return false;
  glGenVertexArrays(1, &vao_);
  glGenTextures(1, &scratch_);
  glGenTextures(1, &gamma_);
  for (GLuint t : {scratch_, gamma_}) {
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t == gamma_ ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t == gamma_ ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // The new gamma_ texture has no texels yet, so the ramp must be uploaded even if it has not
  // changed.
  gammaDirty_ = true;
  return true;
}

void GlPresenter::SetGammaRamp(const GammaRamp& ramp) {
  ramp_ = ramp;
  gammaDirty_ = true;
}

Result GlPresenter::Present(Surface* picture) {
  SdlWindow& window = TheWindow();
  if (!window.EnsureGlContext() || !EnsureResources()) return DDERR_GENERIC;
  if (gammaDirty_) {
    std::vector<uint16_t> texels(256 * 4);
    for (int i = 0; i < 256; ++i) {
      texels[i * 4 + 0] = ramp_.red[i];
      texels[i * 4 + 1] = ramp_.green[i];
      texels[i * 4 + 2] = ramp_.blue[i];
      texels[i * 4 + 3] = 0xFFFF;
    }
    glBindTexture(GL_TEXTURE_2D, gamma_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16, 256, 1, 0, GL_RGBA, GL_UNSIGNED_SHORT, texels.data());
    gammaDirty_ = false;
  }
  GLuint texture;
  int flipRows;
  uint32_t w, h;
  if (auto* rt = dynamic_cast<GlRenderTarget*>(picture)) {
    texture = rt->colorTexture();
    flipRows = 1;
    w = rt->width();
    h = rt->height();
  } else {
    std::vector<uint8_t> rgba;
    if (!MemorySurface::ReadRgba(picture, &rgba, &w, &h)) return DDERR_GENERIC;
    glBindTexture(GL_TEXTURE_2D, scratch_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    texture = scratch_;
    flipRows = 1;
  }
  int dw, dh;
  window.DrawableSize(&dw, &dh);
  // With nothing to draw on or to show, this succeeds without a swap and the frame is not counted.
  if (dw <= 0 || dh <= 0 || w == 0 || h == 0) return DD_OK;
  // Keep the picture's aspect; bars fill the rest.
  double scale = std::min(static_cast<double>(dw) / w, static_cast<double>(dh) / h);
  // Half-extents in device coordinates: 640x480 on 1920x1080 gives scale 2.25, pw 0.75 and ph 1,
  // so x runs from -0.75 to 0.75 and a 240-pixel bar is left on each side.
  double pw = w * scale / dw, ph = h * scale / dh;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, dw, dh);
  // glClear obeys the scissor and the colour mask, so state left by earlier drawing could keep the
  // bars from being cleared.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program_);
  glUniform4f(glGetUniformLocation(program_, "uRect"), static_cast<float>(-pw), static_cast<float>(-ph),
              static_cast<float>(pw), static_cast<float>(ph));
  glUniform1i(glGetUniformLocation(program_, "uPicture"), 0);
  glUniform1i(glGetUniformLocation(program_, "uGamma"), 1);
  glUniform1i(glGetUniformLocation(program_, "uFlipRows"), flipRows);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // A bound sampler object overrides the texture's own filter and wrap settings, so none may be
  // left on the unit.
  glBindSampler(0, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, gamma_);
  glBindSampler(1, 0);
  glActiveTexture(GL_TEXTURE0);
  // The core profile refuses to draw without a vertex array, even though the shader reads no
  // attributes.
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  SDL_GL_SwapWindow(window.handle());
  ++presented_;
  NotifyScriptedFramePresented();
  return DD_OK;
}

}  // namespace platform::sdl
