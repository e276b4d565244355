// The Direct3D-style device the game draws through: pre-transformed
// triangle lists, render states, two texture stages, a viewport that clips,
// clears and scenes. State and value numbers are the published Direct3D ones.
// See shared/device-contract.md for what each backend must meet.
#pragma once

#include "platform/display_results.h"
#include "platform/surface.h"

#include <cstdint>
#include <string>

namespace platform {

// The 40-byte pre-transformed vertex: screen pixels, depth 0..1, 1/w,
// diffuse and specular ARGB (specular alpha = fog factor), two uv pairs.
struct TLVertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u0, v0, u1, v1;
};
static_assert(sizeof(TLVertex) == 40);

// Render states (D3DRENDERSTATE_*).
enum RenderState : uint32_t {
  RS_TEXTUREPERSPECTIVE = 4, RS_ZENABLE = 7, RS_SHADEMODE = 9, RS_ZWRITEENABLE = 14,
  RS_ALPHATESTENABLE = 15, RS_SRCBLEND = 19, RS_DESTBLEND = 20, RS_CULLMODE = 22,
  RS_ZFUNC = 23, RS_ALPHAREF = 24, RS_ALPHAFUNC = 25, RS_DITHERENABLE = 26,
  RS_ALPHABLENDENABLE = 27, RS_FOGENABLE = 28, RS_SPECULARENABLE = 29, RS_FOGCOLOR = 34,
  RS_FOGTABLEMODE = 35, RS_FOGSTART = 36, RS_FOGEND = 37, RS_FOGDENSITY = 38,
  RS_COLORKEYENABLE = 41, RS_ZBIAS = 47, RS_STENCILENABLE = 52, RS_COUNT = 64
};
// Light states that carry fog settings (only matter for table fog).
enum LightState : uint32_t { LS_FOGMODE = 4, LS_FOGSTART = 5, LS_FOGEND = 6, LS_FOGDENSITY = 7 };

enum Blend : uint32_t {
  BLEND_ZERO = 1, BLEND_ONE, BLEND_SRCCOLOR, BLEND_INVSRCCOLOR, BLEND_SRCALPHA,
  BLEND_INVSRCALPHA, BLEND_DESTALPHA, BLEND_INVDESTALPHA, BLEND_DESTCOLOR, BLEND_INVDESTCOLOR
};
enum Compare : uint32_t {
  CMP_NEVER = 1, CMP_LESS, CMP_EQUAL, CMP_LESSEQUAL, CMP_GREATER, CMP_NOTEQUAL,
  CMP_GREATEREQUAL, CMP_ALWAYS
};
enum Cull : uint32_t { CULL_NONE = 1, CULL_CW, CULL_CCW };

// Texture stage states (D3DTSS_*) and their values.
enum StageState : uint32_t {
  TSS_COLOROP = 1, TSS_COLORARG1, TSS_COLORARG2, TSS_ALPHAOP, TSS_ALPHAARG1, TSS_ALPHAARG2,
  TSS_TEXCOORDINDEX = 11, TSS_ADDRESS = 12, TSS_ADDRESSU = 13, TSS_ADDRESSV = 14,
  TSS_MAGFILTER = 16, TSS_MINFILTER = 17, TSS_MIPFILTER = 18, TSS_COUNT = 32
};
enum StageOp : uint32_t {
  TOP_DISABLE = 1, TOP_SELECTARG1, TOP_SELECTARG2, TOP_MODULATE, TOP_MODULATE2X,
  TOP_MODULATE4X, TOP_ADD
};
enum StageArg : uint32_t { TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2 };
enum Address : uint32_t { TADDRESS_WRAP = 1, TADDRESS_MIRROR, TADDRESS_CLAMP };
enum MipFilter : uint32_t { TFP_NONE = 1, TFP_POINT, TFP_LINEAR };
enum MagMinFilter : uint32_t { TFG_POINT = 1, TFG_LINEAR = 2 };
// Fog modes of the light state FOGMODE and the render state FOGTABLEMODE.
enum FogMode : uint32_t { FOG_NONE = 0, FOG_EXP, FOG_EXP2, FOG_LINEAR };
// Transform states (D3DTRANSFORMSTATE_*).
enum TransformState : uint32_t { TS_WORLD = 1, TS_VIEW = 2, TS_PROJECTION = 3 };

// The one primitive the game draws: a list of triangles of pre-transformed
// vertices (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2),
// drawn with "do not update extents | do not light" and clipped to the
// viewport by the device.
constexpr uint32_t kPrimitiveTriangleList = 4;  // D3DPT_TRIANGLELIST
constexpr uint32_t kVertexFormatTL = 0x2C4;
constexpr uint32_t kDrawPrimitiveFlags = 0x18;

constexpr uint32_t kMaxStages = 2;

// Capabilities (the fields of the device description the game reads).
constexpr uint32_t D3DDEVCAPS_TEXTURESYSTEMMEMORY = 0x100;
constexpr uint32_t D3DDEVCAPS_TEXTUREVIDEOMEMORY = 0x200;
constexpr uint32_t D3DDEVCAPS_TEXTURENONLOCALVIDMEM = 0x1000;
constexpr uint32_t D3DDEVCAPS_HWRASTERIZATION = 0x80000;
constexpr uint32_t D3DPRASTERCAPS_ZBUFFERLESSHSR = 0x8000;
constexpr uint32_t D3DPRASTERCAPS_WBUFFER = 0x40000;
constexpr uint32_t D3DPCMPCAPS_GREATER = 0x10;
constexpr uint32_t D3DPCMPCAPS_GREATEREQUAL = 0x40;
constexpr uint32_t D3DPCMPCAPS_ALL = 0xFF;
// Values of RS_ZENABLE.
enum ZBufferType : uint32_t { ZB_FALSE = 0, ZB_TRUE = 1, ZB_USEW = 2 };

struct DeviceDesc {
  uint32_t flags = 0;  // 0: the description is empty (not this kind of device)
  uint32_t devCaps = 0;
  uint32_t rasterCaps = 0;
  uint32_t zCmpCaps = 0;
  uint32_t alphaCmpCaps = 0;
  uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
  uint32_t maxSimultaneousTextures = 0;
  uint32_t maxTextureBlendStages = 0;
  uint32_t zBufferBitDepths = 0;
};

// A device that a driver offers.
struct DeviceInfo {
  uint8_t guid[16] = {};
  bool hasGuid = true;
  std::string description;
  std::string name;
  DeviceDesc hardware;
  DeviceDesc emulation;
};

// Viewport in screen pixels, depth range 0..1.
struct ViewportRect {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float minZ = 0.0f, maxZ = 1.0f;
};

constexpr uint32_t D3DCLEAR_TARGET = 0x1;
constexpr uint32_t D3DCLEAR_ZBUFFER = 0x2;

class Device3D {
 public:
  virtual ~Device3D() = default;
  virtual Result BeginScene() = 0;
  virtual Result EndScene() = 0;
  virtual Result SetRenderState(uint32_t state, uint32_t value) = 0;
  virtual Result GetRenderState(uint32_t state, uint32_t* value) = 0;
  virtual Result SetLightState(uint32_t state, uint32_t value) = 0;
  virtual Result SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) = 0;
  virtual Result GetTextureStageState(uint32_t stage, uint32_t state, uint32_t* value) = 0;
  // Binds a texture surface (null: none) to a stage. The device only
  // borrows it: whoever frees a texture unbinds it first (GetTexture tells
  // where it is bound), as a device may read a bound texture at any draw.
  virtual Result SetTexture(uint32_t stage, Surface* texture) = 0;
  // The texture bound to a stage (null: none).
  virtual Result GetTexture(uint32_t stage, Surface** texture) = 0;
  // One non-indexed list of pre-transformed triangles (count % 3 == 0,
  // at most 65535 vertices).
  virtual Result DrawTriangleList(const TLVertex* vertices, uint32_t count) = 0;
  virtual Result SetViewport(const ViewportRect& viewport) = 0;
  virtual Result GetViewport(ViewportRect* viewport) = 0;
  // Clears rectangles of the render target and/or z-buffer (D3DCLEAR_*).
  virtual Result Clear(const Rect* rects, uint32_t count, uint32_t flags, uint32_t argb,
                       float z) = 0;
  // Number of passes the current state needs; DD_OK when it can be drawn.
  virtual Result ValidateDevice(uint32_t* passes) = 0;
  // A 4 x 4 matrix (row-major) for TS_*; pre-transformed vertices do not go
  // through it, so a device may accept it and draw as before.
  virtual Result SetTransform(uint32_t state, const float matrix[16]) = 0;
  // The texture formats the device accepts.
  virtual int TextureFormatCount() = 0;
  virtual DevicePixelFormat TextureFormat(int index) = 0;
};

}  // namespace platform
