/*
 * Draws pre-transformed Direct3D-style triangles with OpenGL through one shader program that
 * stands in for the fixed texture stages. The setters only record render states, stage states,
 * textures and the viewport; ApplyState turns the record into GL calls when a triangle list is
 * drawn. Clear works outside that path and sets the few GL states it depends on itself. The
 * target's rows run top-down, so rectangles go to GL without flipping. The methods call GL
 * directly and so need the context current on the calling thread.
 */
#include "platform/sdl/gl_device.h"

#include "platform/display_driver.h"
#include "platform/sdl/gl_program.h"

#include <algorithm>
#include <array>

namespace platform::sdl {
namespace {

// A factor without a match here is treated as ONE.
GLenum BlendFactor(uint32_t b) {
  switch (b) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_ONE: return GL_ONE;
    case BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA: return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR: return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

GLenum DepthFunc(uint32_t f) {
  switch (f) {
    case CMP_NEVER: return GL_NEVER;
    case CMP_LESS: return GL_LESS;
    case CMP_EQUAL: return GL_EQUAL;
    case CMP_LESSEQUAL: return GL_LEQUAL;
    case CMP_GREATER: return GL_GREATER;
    case CMP_NOTEQUAL: return GL_NOTEQUAL;
    case CMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLint Wrap(uint32_t a) {
  if (a == TADDRESS_CLAMP) return GL_CLAMP_TO_EDGE;
  if (a == TADDRESS_MIRROR) return GL_MIRRORED_REPEAT;
  return GL_REPEAT;
}

}  // namespace

int DeviceTextureFormatCount() { return static_cast<int>(StandardTextureFormats().size()); }
// at() throws for an index outside the range 0 to count - 1.
DevicePixelFormat DeviceTextureFormat(int index) { return StandardTextureFormats().at(static_cast<size_t>(index)); }

GlDevice::GlDevice(GlRenderTarget* target) : target_(target) {
  // Whether the target has a depth buffer decides the default states.
  state_.SetDefaults(target->zbuffer() != nullptr);
  viewport_.width = target->width();
  viewport_.height = target->height();

  program_ = BuildProgram(kDeviceVertexShader, kDeviceFragmentShader);
  // Leaves the device without a program; drawing and ValidateDevice then answer
  // D3DERR_INVALID_DEVICE.
  if (!program_) return;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(TLVertex);
  glEnableVertexAttribArray(0);
  // The offsets must match the layout of TLVertex: four floats from byte 0, two packed four-byte
  // colours at 16 and 20, and four more floats from 24. GL cannot detect a mismatch and would
  // simply read the wrong bytes.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  // GL_TRUE scales the colour bytes to the range 0 to 1, so 255 arrives in the shader as 1.0.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(20));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
  glBindVertexArray(0);
  glGenSamplers(kMaxStages, samplers_);
  uTargetSize_ = glGetUniformLocation(program_, "uTargetSize");
  uHasTexture_ = glGetUniformLocation(program_, "uHasTexture");
  uStage0_ = glGetUniformLocation(program_, "uStage0");
  uStage1_ = glGetUniformLocation(program_, "uStage1");
  uStageAlpha_ = glGetUniformLocation(program_, "uStageAlpha");
  uTexCoordIndex_ = glGetUniformLocation(program_, "uTexCoordIndex");
  uAlphaTest_ = glGetUniformLocation(program_, "uAlphaTest");
  uAlphaRef_ = glGetUniformLocation(program_, "uAlphaRef");
  uFog_ = glGetUniformLocation(program_, "uFog");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uSpecular_ = glGetUniformLocation(program_, "uSpecular");
  glUseProgram(program_);
  // The samplers stay tied to texture units 0 and 1 for the program's life, so setting them once
  // is enough. glUniform acts on the program in use, hence the glUseProgram before it.
  glUniform1i(glGetUniformLocation(program_, "uTexture0"), 0);
  glUniform1i(glGetUniformLocation(program_, "uTexture1"), 1);
}

GlDevice::~GlDevice() {
  // The samplers were made in one call, so the first name stands for them all.
  if (samplers_[0]) glDeleteSamplers(kMaxStages, samplers_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

Result GlDevice::BeginScene() {
  if (inScene_) return D3DERR_SCENE_IN_SCENE;
  inScene_ = true;
  return DD_OK;
}

Result GlDevice::EndScene() {
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
  inScene_ = false;
  // Hands the queued commands to the driver without waiting for them to finish.
  glFlush();
  return DD_OK;
}

// Only the record changes here; a new value reaches GL with the next triangle list.
Result GlDevice::SetRenderState(uint32_t state, uint32_t value) { return state_.SetRenderState(state, value); }
Result GlDevice::GetRenderState(uint32_t state, uint32_t* value) { return state_.GetRenderState(state, value); }
Result GlDevice::SetLightState(uint32_t, uint32_t) { return DD_OK; }  // table fog is never used
Result GlDevice::SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
  return state_.SetStageState(stage, state, value);
}
Result GlDevice::GetTextureStageState(uint32_t stage, uint32_t state, uint32_t* value) {
  return state_.GetStageState(stage, state, value);
}

Result GlDevice::SetTexture(uint32_t stage, Surface* texture) {
  if (stage >= kMaxStages) return DDERR_INVALIDPARAMS;
  // Only the pointer is kept, and it is followed at each draw: the surface has to stay alive until
  // another one, or null, takes its place.
  textures_[stage] = texture;
  return DD_OK;
}

Result GlDevice::GetTexture(uint32_t stage, Surface** texture) {
  if (stage >= kMaxStages || !texture) return DDERR_INVALIDPARAMS;
  *texture = textures_[stage];
  return DD_OK;
}

void GlDevice::ScissorTo(const Rect& r) {
  glEnable(GL_SCISSOR_TEST);
  // GL rejects a negative size, so an inverted rectangle becomes an empty one.
  glScissor(r.left, r.top, std::max(0, r.Width()),
            std::max(0, r.Height()));
}

// Issues the states afresh for each draw instead of tracking what was set last, because other GL
// code may have run in between. It leaves the scissor test on; the caller turns it off after
// drawing.
void GlDevice::ApplyState() {
  glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer());
  // The GL viewport covers the whole target, since vertex positions are already in target pixels.
  // The recorded viewport therefore does not scale or move anything; it only cuts through the
  // scissor below.
  glViewport(0, 0, static_cast<GLsizei>(target_->width()), static_cast<GLsizei>(target_->height()));
  ScissorTo(Rect{static_cast<int32_t>(viewport_.x), static_cast<int32_t>(viewport_.y),
                 static_cast<int32_t>(viewport_.x + viewport_.width),
                 static_cast<int32_t>(viewport_.y + viewport_.height)});
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Keeps triangles beyond the near or far plane: their depth is clamped instead of the geometry
  // being clipped away.
  glEnable(GL_DEPTH_CLAMP);
  if (state_.renderStates[RS_ZENABLE] && target_->zbuffer()) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(DepthFunc(state_.renderStates[RS_ZFUNC]));
    glDepthMask(state_.renderStates[RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  } else {
    // With the test off GL writes no depth either, so the depth mask needs no setting here.
    glDisable(GL_DEPTH_TEST);
  }
  if (state_.renderStates[RS_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    glBlendFunc(BlendFactor(state_.renderStates[RS_SRCBLEND]), BlendFactor(state_.renderStates[RS_DESTBLEND]));
  } else {
    glDisable(GL_BLEND);
  }
  // Framebuffer rows run top-down, so Direct3D's clockwise is OpenGL's
  // counter-clockwise (front facing).
  uint32_t cull = state_.renderStates[RS_CULLMODE];
  if (cull == CULL_CW || cull == CULL_CCW) {
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    // Front faces are those Direct3D calls clockwise, so CULL_CCW drops the back and CULL_CW the
    // front.
    glCullFace(cull == CULL_CCW ? GL_BACK : GL_FRONT);
  } else {
    glDisable(GL_CULL_FACE);
  }
  glUseProgram(program_);
  glUniform2f(uTargetSize_, static_cast<float>(target_->width()), static_cast<float>(target_->height()));
  int has[kMaxStages] = {0, 0};
  for (uint32_t s = 0; s < kMaxStages; ++s) {
    glActiveTexture(GL_TEXTURE0 + s);
    // The cast gives null for an empty stage and for a surface that is not a GL texture; both bind
    // name 0 and tell the shader that the stage has no texture.
    auto* tex = dynamic_cast<GlTextureSurface*>(textures_[s]);
    GLuint name = tex ? tex->Texture() : 0;
    glBindTexture(GL_TEXTURE_2D, name);
    has[s] = name != 0;
    const uint32_t* st = state_.stageStates[s];
    GLuint sampler = samplers_[s];
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Wrap(st[TSS_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Wrap(st[TSS_ADDRESSV]));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, st[TSS_MAGFILTER] == TFG_POINT ? GL_NEAREST : GL_LINEAR);
    bool linear = st[TSS_MINFILTER] != TFG_POINT;
    GLint min = linear ? GL_LINEAR : GL_NEAREST;
    // Mipmap filters are chosen only when there are levels to use, because GL treats a texture
    // lacking the levels its filter asks for as incomplete. Linear minifying with a point mip
    // filter gives GL_LINEAR_MIPMAP_NEAREST; other mip settings keep the plain filter.
    if (tex && tex->levelCount() > 1) {
      if (st[TSS_MIPFILTER] == TFP_POINT) min = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
      if (st[TSS_MIPFILTER] == TFP_LINEAR) min = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min);
    // A bound sampler overrides the texture's own parameters, so the same texture can sit in both
    // stages with different filters and wrapping.
    glBindSampler(s, sampler);
  }
  // Back to unit 0, so that later code that binds a texture without choosing a unit does not hit
  // stage 1.
  glActiveTexture(GL_TEXTURE0);
  const uint32_t* s0 = state_.stageStates[0];
  const uint32_t* s1 = state_.stageStates[1];
  glUniform2i(uHasTexture_, has[0], has[1]);
  glUniform4i(uStage0_, static_cast<GLint>(s0[TSS_COLOROP]), static_cast<GLint>(s0[TSS_COLORARG1]),
              static_cast<GLint>(s0[TSS_COLORARG2]), static_cast<GLint>(s0[TSS_ALPHAOP]));
  glUniform4i(uStage1_, static_cast<GLint>(s1[TSS_COLOROP]), static_cast<GLint>(s1[TSS_COLORARG1]),
              static_cast<GLint>(s1[TSS_COLORARG2]), static_cast<GLint>(s1[TSS_ALPHAOP]));
  glUniform4i(uStageAlpha_, static_cast<GLint>(s0[TSS_ALPHAARG1]), static_cast<GLint>(s0[TSS_ALPHAARG2]),
              static_cast<GLint>(s1[TSS_ALPHAARG1]), static_cast<GLint>(s1[TSS_ALPHAARG2]));
  // The low 16 bits hold the index of the coordinate set; Direct3D keeps flags above them.
  glUniform2i(uTexCoordIndex_, static_cast<GLint>(s0[TSS_TEXCOORDINDEX] & 0xFFFF),
              static_cast<GLint>(s1[TSS_TEXCOORDINDEX] & 0xFFFF));
  // Direct3D's comparison codes start at 1, which leaves 0 free to mean that no alpha test is
  // made.
  glUniform1i(uAlphaTest_, state_.renderStates[RS_ALPHATESTENABLE] ? static_cast<GLint>(state_.renderStates[RS_ALPHAFUNC]) : 0);
  glUniform1i(uAlphaRef_, static_cast<GLint>(state_.renderStates[RS_ALPHAREF] & 0xFF));
  glUniform1i(uFog_, state_.renderStates[RS_FOGENABLE] ? 1 : 0);
  uint32_t fog = state_.renderStates[RS_FOGCOLOR];
  // Red sits in bits 16 to 23: 0x804020 becomes about 0.50, 0.25 and 0.13.
  glUniform3f(uFogColor_, ((fog >> 16) & 0xFF) / 255.0f, ((fog >> 8) & 0xFF) / 255.0f, (fog & 0xFF) / 255.0f);
  glUniform1i(uSpecular_, state_.renderStates[RS_SPECULARENABLE] ? 1 : 0);
}

Result GlDevice::DrawTriangleList(const TLVertex* vertices, uint32_t count) {
  if (!program_) return D3DERR_INVALID_DEVICE;
  // The largest list accepted is 65535 vertices, which is 21845 whole triangles.
  if (count > 65535) return D3DERR_TOOMANYVERTICES;
  if (count % 3 != 0 || (!vertices && count)) return DDERR_INVALIDPARAMS;
  // An empty list is a success, even with a null pointer, and touches no GL state.
  if (count == 0) return DD_OK;
  ApplyState();
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Copies the vertices, so the caller may reuse its array at once. Giving the buffer new storage
  // each time lets the driver avoid waiting for an earlier draw that still reads the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(TLVertex)), vertices, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
  glBindVertexArray(0);
  // The scissor would also limit later clears and framebuffer copies, so it does not stay on.
  glDisable(GL_SCISSOR_TEST);
  return DD_OK;
}

Result GlDevice::SetViewport(const ViewportRect& viewport) {
  // An empty viewport is refused and the previous one stays in force.
  if (viewport.width == 0 || viewport.height == 0) return DDERR_INVALIDPARAMS;
  viewport_ = viewport;
  return DD_OK;
}

Result GlDevice::GetViewport(ViewportRect* viewport) {
  *viewport = viewport_;
  return DD_OK;
}

Result GlDevice::Clear(const Rect* rects, uint32_t count, uint32_t flags, uint32_t argb, float z) {
  if (!rects || count == 0) return DDERR_INVALIDPARAMS;
  // Checked before any GL call, so a request for both buffers without a depth buffer clears
  // neither.
  if ((flags & D3DCLEAR_ZBUFFER) && !target_->zbuffer()) return D3DERR_INVALID_DEVICE;
  glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer());
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    mask |= GL_COLOR_BUFFER_BIT;
    // glClear obeys the write masks. A draw with depth writes off leaves the depth mask false, and
    // without the reset below the depth clear would do nothing.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                 ((argb >> 24) & 0xFF) / 255.0f);
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    mask |= GL_DEPTH_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
  }
  // Clears stay inside the viewport, as on Direct3D.
  Rect vp{static_cast<int32_t>(viewport_.x), static_cast<int32_t>(viewport_.y),
          static_cast<int32_t>(viewport_.x + viewport_.width), static_cast<int32_t>(viewport_.y + viewport_.height)};
  for (uint32_t i = 0; i < count; ++i) {
    // In a viewport from 0 to 640 a rectangle from 600 to 700 is cut to 600 to 640; one wholly
    // outside comes out empty or inverted and is skipped.
    Rect r{std::max(rects[i].left, vp.left), std::max(rects[i].top, vp.top),
           std::min(rects[i].right, vp.right), std::min(rects[i].bottom, vp.bottom)};
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    ScissorTo(r);
    glClear(mask);
  }
  glDisable(GL_SCISSOR_TEST);
  return DD_OK;
}

Result GlDevice::ValidateDevice(uint32_t* passes) {
  // One program evaluates both stages in a single draw, so one pass is reported for whatever
  // states are set.
  if (passes) *passes = 1;
  return program_ ? DD_OK : D3DERR_INVALID_DEVICE;
}

// Only pre-transformed vertices are drawn: the matrices change nothing.
Result GlDevice::SetTransform(uint32_t state, const float*) {
  // The matrix is ignored, but a state outside the known range is still reported as an error.
  return state >= TS_WORLD && state <= TS_PROJECTION ? DD_OK : DDERR_INVALIDPARAMS;
}

int GlDevice::TextureFormatCount() { return DeviceTextureFormatCount(); }
DevicePixelFormat GlDevice::TextureFormat(int index) { return DeviceTextureFormat(index); }

}  // namespace platform::sdl
