// The fake 3D device: keeps the state, records every draw call with the
// states, textures, viewport and vertices it received, and writes every call
// into the display call log in Direct3D's names (a draw call's vertices in
// lines after it); in counting mode it keeps
// the state and only counts its calls.
//
// It borrows the textures bound to it, as the OpenGL device does, which
// reads every bound texture at each draw: binding a freed surface, or
// drawing while a freed one is still bound to either stage, ends the
// process at once with the reason on standard error, as that device would
// crash there.
#include "platform/device_state.h"
#include "platform/fake/fake_device_log.h"
#include "platform/fake/fake_display_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::fake {
namespace {

// Answers device calls without rasterizing anything: the target's pixels are never written here.
// The constructor takes the z-buffer default and the viewport from the target, the setters change
// state_, the bound textures and viewport_, and DrawTriangleList copies all of these into a
// DrawRecord. The counting switch, log, records and scripted failures live in D(), which the
// display shares. The target is borrowed and must outlive the device, and its z-buffer has to be
// attached before the device is made.
[[noreturn]] void FreedTextureFault(const std::string& what) {
  std::fprintf(stderr, "fake device: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

class FakeDevice final : public Device3D {
 public:
  explicit FakeDevice(Surface* target) : target_(target) {
    state_.SetDefaults(target->GetAttachedSurface(DDSCAPS_ZBUFFER) != nullptr);
    SurfaceDesc d;
    target->GetDesc(&d);
    viewport_.width = d.width;
    viewport_.height = d.height;
  }
  Result BeginScene() override {
    if (Counting()) {
      ++D().counts.scenes;
      return DD_OK;
    }
    Log("BeginScene");
    return DD_OK;
  }
  Result EndScene() override {
    if (Counting()) return DD_OK;
    Log("EndScene");
    return DD_OK;
  }
  Result SetRenderState(uint32_t s, uint32_t v) override {
    if (Counting()) {
      ++D().counts.renderStates;
      return state_.SetRenderState(s, v);
    }
    Log(RenderStateLine("SetRenderState", s, v));
    return state_.SetRenderState(s, v);
  }
  Result GetRenderState(uint32_t s, uint32_t* v) override {
    if (!Counting()) Log("GetRenderState " + RenderStateName(s));
    return state_.GetRenderState(s, v);
  }
  Result SetLightState(uint32_t s, uint32_t v) override {
    if (!Counting()) Log(LightStateLine(s, v));
    // Light states are only logged, so a DrawRecord never shows them.
    return DD_OK;
  }
  Result SetTextureStageState(uint32_t st, uint32_t s, uint32_t v) override {
    if (Counting()) {
      ++D().counts.stageStates;
      return state_.SetStageState(st, s, v);
    }
    Log(StageStateLine("SetTextureStageState", st, s, v));
    return state_.SetStageState(st, s, v);
  }
  Result GetTextureStageState(uint32_t st, uint32_t s, uint32_t* v) override {
    if (!Counting()) Log("GetTextureStageState " + std::to_string(st) + " " + StageStateName(s));
    return state_.GetStageState(st, s, v);
  }
  Result SetTexture(uint32_t stage, Surface* texture) override {
    // Looked up by address, before GetDesc below touches the object, so a freed surface is caught
    // without being read. 0 means that no live surface has this address.
    const uint64_t serial = texture ? LiveSurfaceSerial(texture) : 0;
    if (texture && serial == 0)
      FreedTextureFault("SetTexture " + std::to_string(stage) + " of a freed surface");
    if (Counting()) {
      ++D().counts.textures;
      if (stage >= kMaxStages) return DDERR_INVALIDPARAMS;
      textures_[stage] = texture;
      serials_[stage] = serial;
      return DD_OK;
    }
    // A texture is named by its size, since an address would change from run to run: a 256x128 one
    // on stage 1 logs "SetTexture 1 256x128".
    std::string name = "NULL";
    if (texture) {
      SurfaceDesc d;
      texture->GetDesc(&d);
      name = std::to_string(d.width) + "x" + std::to_string(d.height);
    }
    Log("SetTexture " + std::to_string(stage) + " " + name);
    if (stage >= kMaxStages) return DDERR_INVALIDPARAMS;
    textures_[stage] = texture;
    serials_[stage] = serial;
    return DD_OK;
  }
  Result GetTexture(uint32_t stage, Surface** texture) override {
    if (stage >= kMaxStages || !texture) return DDERR_INVALIDPARAMS;
    *texture = textures_[stage];
    return DD_OK;
  }
  // Logged as the DrawPrimitive call it stands for: the one primitive type,
  // vertex format and flag set the device takes.
  Result DrawTriangleList(const TLVertex* vertices, uint32_t count) override {
    // Runs in counting mode too and ahead of scripted failures, so a stale binding ends the
    // process even if the draw would have been refused.
    CheckBoundTexturesLive();
    if (Counting()) {
      ++D().counts.drawCalls;
      D().counts.drawVertices += count;
      if (Result r = Failure("Draw")) return r;
      if (count > 65535) return D3DERR_TOOMANYVERTICES;
      return count % 3 != 0 ? DDERR_INVALIDPARAMS : DD_OK;
    }
    Log("DrawPrimitive TRIANGLELIST " + Hex(kVertexFormatTL) + " " + std::to_string(count) + " " +
        Hex(kDrawPrimitiveFlags));
    // An oversized draw logs its call line but no vertices. Other counts are logged before the
    // checks: 7 vertices give 8 lines, then DDERR_INVALIDPARAMS and no DrawRecord, since 7 % 3 is
    // 1.
    if (count <= 65535)
      for (uint32_t i = 0; i < count; ++i) Log(VertexLine(vertices[i]));
    if (Result r = Failure("Draw")) return r;
    // 65535 is 3 * 21845, so the largest accepted draw is 21845 whole triangles. A count of 0
    // passes both checks and records an empty draw.
    if (count > 65535) return D3DERR_TOOMANYVERTICES;
    if (count % 3 != 0) return DDERR_INVALIDPARAMS;
    DrawRecord rec;
    std::memcpy(rec.renderStates, state_.renderStates, sizeof rec.renderStates);
    std::memcpy(rec.stageStates, state_.stageStates, sizeof rec.stageStates);
    // Copies the surface pointers, not the pixels. A record can outlive its textures, so compare
    // these pointers and follow them only while the surface is known to be alive.
    std::memcpy(rec.textures, textures_, sizeof rec.textures);
    rec.viewport = viewport_;
    rec.vertices.assign(vertices, vertices + count);
    D().draws.push_back(std::move(rec));
    return DD_OK;
  }
  Result SetViewport(const ViewportRect& v) override {
    if (Counting()) {
      ++D().counts.viewports;
      if (Result r = Failure("SetViewport")) return r;
      viewport_ = v;
      return DD_OK;
    }
    Log("SetViewport2 " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.width) + " " +
        std::to_string(v.height));
    if (Result r = Failure("SetViewport")) return r;
    viewport_ = v;
    return DD_OK;
  }
  Result GetViewport(ViewportRect* viewport) override {
    if (!Counting()) Log("GetViewport2");
    *viewport = viewport_;
    return DD_OK;
  }
  Result Clear(const Rect* rects, uint32_t count, uint32_t flags, uint32_t argb, float z) override {
    if (Counting()) {
      ++D().counts.clears;
      if (Result r = Failure("Clear")) return r;
      return target_->IsLost() ? DDERR_SURFACELOST : DD_OK;
    }
    // One 640x480 rectangle with flags 3 and colour 0 gives "Clear2 1 0x3 0x0 [0,0,640,480]". With
    // count 0 the rects pointer is not read. z is left out of the line.
    std::string s = "Clear2 " + std::to_string(count) + " " + Hex(flags) + " " + Hex(argb);
    for (uint32_t i = 0; i < count; ++i)
      s += " [" + std::to_string(rects[i].left) + "," + std::to_string(rects[i].top) + "," +
           std::to_string(rects[i].right) + "," + std::to_string(rects[i].bottom) + "]";
    (void)z;
    Log(s);
    if (Result r = Failure("Clear")) return r;
    if (target_->IsLost()) return DDERR_SURFACELOST;
    return DD_OK;
  }
  Result ValidateDevice(uint32_t* passes) override {
    if (!Counting()) Log("ValidateDevice");
    // Set before the scripted result is fetched, so the caller gets 1 pass even when the call
    // fails.
    if (passes) *passes = 1;
    return Failure("ValidateDevice");
  }
  Result SetTransform(uint32_t state, const float matrix[16]) override {
    if (!Counting()) Log(TransformLine(state, matrix));
    if (Result r = Failure("SetTransform")) return r;
    return state >= TS_WORLD && state <= TS_PROJECTION ? DD_OK : DDERR_INVALIDPARAMS;
  }
  int TextureFormatCount() override {
    if (!Counting()) Log("EnumTextureFormats");
    return static_cast<int>(D().textureFormats.size());
  }
  // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and throws
  // as well.
  DevicePixelFormat TextureFormat(int index) override { return D().textureFormats.at(static_cast<size_t>(index)); }

 private:
  static bool Counting() { return D().counting; }
  // Compares serials because an address can be reused: if the surface bound with serial 5 is freed
  // and one with serial 9 lands at the same address, the pointer looks alive, but 9 differs from 5
  // and the process ends.
  void CheckBoundTexturesLive() const {
    for (uint32_t s = 0; s < kMaxStages; ++s)
      if (textures_[s] && LiveSurfaceSerial(textures_[s]) != serials_[s])
        FreedTextureFault("a draw through a freed texture bound to stage " + std::to_string(s));
  }

  Surface* target_;
  DeviceState state_;
  Surface* textures_[kMaxStages] = {};
  uint64_t serials_[kMaxStages] = {};  // the bound surfaces' serial numbers
  ViewportRect viewport_;
};

}  // namespace

std::unique_ptr<Device3D> MakeFakeDevice(Surface* target) { return std::make_unique<FakeDevice>(target); }

}  // namespace platform::fake
