// The Direct3D-style device on OpenGL 3.3 core: one program implements the
// fixed-function contract (two texture stages, alpha test, vertex fog); blend
// pairs, the depth test and the viewport scissor map to GL state.
#pragma once

#include "platform/device3d.h"
#include "platform/device_state.h"
#include "platform/sdl/gl_surfaces.h"

#include <epoxy/gl.h>

namespace platform::sdl {

class GlDevice final : public Device3D {
 public:
  explicit GlDevice(GlRenderTarget* target);
  ~GlDevice() override;
  bool ok() const { return program_ != 0; }

  Result BeginScene() override;
  Result EndScene() override;
  Result SetRenderState(uint32_t state, uint32_t value) override;
  Result GetRenderState(uint32_t state, uint32_t* value) override;
  Result SetLightState(uint32_t state, uint32_t value) override;
  Result SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) override;
  Result GetTextureStageState(uint32_t stage, uint32_t state, uint32_t* value) override;
  Result SetTexture(uint32_t stage, Surface* texture) override;
  Result GetTexture(uint32_t stage, Surface** texture) override;
  Result DrawTriangleList(const TLVertex* vertices, uint32_t count) override;
  Result SetViewport(const ViewportRect& viewport) override;
  Result GetViewport(ViewportRect* viewport) override;
  Result Clear(const Rect* rects, uint32_t count, uint32_t flags, uint32_t argb, float z) override;
  Result ValidateDevice(uint32_t* passes) override;
  Result SetTransform(uint32_t state, const float matrix[16]) override;
  int TextureFormatCount() override;
  DevicePixelFormat TextureFormat(int index) override;

 private:
  void ApplyState();
  void ScissorTo(const Rect& r);

  GlRenderTarget* target_;
  DeviceState state_;
  Surface* textures_[kMaxStages] = {};
  ViewportRect viewport_;
  bool inScene_ = false;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, samplers_[kMaxStages] = {};
  GLint uTargetSize_ = -1, uHasTexture_ = -1, uStage0_ = -1, uStage1_ = -1, uStageAlpha_ = -1,
        uTexCoordIndex_ = -1, uAlphaTest_ = -1, uAlphaRef_ = -1, uFog_ = -1, uFogColor_ = -1,
        uSpecular_ = -1;
};

// The texture formats every device of the backend accepts.
int DeviceTextureFormatCount();
DevicePixelFormat DeviceTextureFormat(int index);

}  // namespace platform::sdl
