// Result codes of the display services. They are the DirectDraw/Direct3D
// values of the DirectX 7 headers, so the wrapper above can name them in its
// error messages and test for them (a lost surface, a lost exclusive mode).
#pragma once

#include <cstdint>

namespace platform {

using Result = int32_t;

constexpr Result MakeDisplayResult(uint32_t code) {
  return static_cast<Result>(0x88760000u + code);
}

constexpr Result DD_OK = 0;
constexpr Result DDERR_GENERIC = static_cast<Result>(0x80004005u);        // E_FAIL
constexpr Result DDERR_INVALIDPARAMS = static_cast<Result>(0x80070057u);  // E_INVALIDARG
constexpr Result DDERR_OUTOFMEMORY = static_cast<Result>(0x8007000Eu);    // E_OUTOFMEMORY
constexpr Result DDERR_UNSUPPORTED = static_cast<Result>(0x80004001u);    // E_NOTIMPL
constexpr Result DDERR_INVALIDMODE = MakeDisplayResult(120);
constexpr Result DDERR_INVALIDOBJECT = MakeDisplayResult(130);
constexpr Result DDERR_INVALIDPIXELFORMAT = MakeDisplayResult(145);
constexpr Result DDERR_INVALIDRECT = MakeDisplayResult(150);
constexpr Result DDERR_NOEXCLUSIVEMODE = MakeDisplayResult(225);
constexpr Result DDERR_NOTFOUND = MakeDisplayResult(255);
constexpr Result DDERR_OUTOFVIDEOMEMORY = MakeDisplayResult(380);
constexpr Result DDERR_SURFACEBUSY = MakeDisplayResult(430);
constexpr Result DDERR_CANTLOCKSURFACE = MakeDisplayResult(435);
constexpr Result DDERR_SURFACELOST = MakeDisplayResult(450);
constexpr Result DDERR_TOOBIGSIZE = MakeDisplayResult(480);
constexpr Result DDERR_UNSUPPORTEDFORMAT = MakeDisplayResult(510);
constexpr Result DDERR_UNSUPPORTEDMODE = MakeDisplayResult(590);
constexpr Result DDERR_NOPALETTEATTACHED = MakeDisplayResult(572);
constexpr Result DDERR_EXCLUSIVEMODEALREADYSET = MakeDisplayResult(581);
constexpr Result DDERR_NOTFLIPPABLE = MakeDisplayResult(582);
constexpr Result DDERR_NOTLOCKED = MakeDisplayResult(584);
constexpr Result DDERR_WRONGMODE = MakeDisplayResult(587);
constexpr Result D3DERR_INVALID_DEVICE = MakeDisplayResult(705);
constexpr Result D3DERR_INITFAILED = MakeDisplayResult(706);
constexpr Result D3DERR_SCENE_IN_SCENE = MakeDisplayResult(760);
constexpr Result D3DERR_SCENE_NOT_IN_SCENE = MakeDisplayResult(761);
constexpr Result D3DERR_INVALIDPRIMITIVETYPE = MakeDisplayResult(736);
constexpr Result D3DERR_TOOMANYVERTICES = MakeDisplayResult(2085);

}  // namespace platform
