/*
 * Offers a DirectDraw and Direct3D style display service on top of SDL and OpenGL. The display
 * system makes one SdlDriver for an adapter number, and the driver creates surfaces and palettes
 * and hands out its Direct3D object, which in turn makes devices for render targets. The
 * cooperative level and display mode are only remembered by the driver and take effect when a
 * primary surface is created, so they have to be set before it. The drivers share one presenter,
 * which holds the gamma ramp and the count of presented frames.
 */
#include "platform/sdl/sdl_display.h"

#include "platform/memory_palette.h"
#include "platform/platform.h"
#include "platform/sdl/gl_device.h"
#include "platform/sdl/gl_presenter.h"
#include "platform/sdl/gl_surfaces.h"
#include "platform/sdl/sdl_window.h"

#include <cstring>

namespace platform::sdl {

// {84E63DE0-46AA-11CF-816F-0000C020156E}, as laid out in memory.
const uint8_t kHalDeviceGuid[16] = {0xE0, 0x3D, 0xE6, 0x84, 0xAA, 0x46, 0xCF, 0x11,
                                    0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E};

namespace {

GlPresenter& Presenter() {
  // Made on first use and never deleted, so no presenter destructor runs at program exit.
  static GlPresenter* presenter = new GlPresenter();
  return *presenter;
}

}  // namespace

int PresentedFrames() { return Presenter().presentedFrames(); }

namespace {

// The largest side of a surface, and so of a display mode: the back buffer
// of a mode is a surface of its size.
constexpr uint32_t kLargestSurfaceSide = 8192;

DeviceDesc HalDesc() {
  DeviceDesc d;
  d.flags = 0x7FF;
  d.devCaps = D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_HWRASTERIZATION;
  d.rasterCaps = 0;
  d.zCmpCaps = D3DPCMPCAPS_ALL;
  d.alphaCmpCaps = D3DPCMPCAPS_ALL;
  d.maxTextureWidth = d.maxTextureHeight = 2048;
  d.maxSimultaneousTextures = 2;
  d.maxTextureBlendStages = 2;
  d.zBufferBitDepths = 0x400 | 0x100;  // 16 and 24 bits
  return d;
}

class SdlDirect3D final : public Direct3D {
 public:
  std::vector<DeviceInfo> EnumDevices() override {
    DeviceInfo info;
    std::memcpy(info.guid, kHalDeviceGuid, 16);
    info.description = "OpenGL 3.3 core rasterizer";
    info.name = "Direct3D HAL";
    info.hardware = HalDesc();
    return {info};
  }
  std::vector<DevicePixelFormat> EnumZBufferFormats(const uint8_t guid[16]) override {
    // A GUID other than that of the one device gets an empty list, not an error.
    if (std::memcmp(guid, kHalDeviceGuid, 16) != 0) return {};
    // The second format keeps its depth in 24 of 32 bits (0xFFFFFF), so the two match the 16 and
    // 24 bits that HalDesc reports.
    return {ZBufferFormat(16, 0xFFFF), ZBufferFormat(32, 0xFFFFFF)};
  }
  Result CreateDevice(const uint8_t guid[16], Surface* renderTarget, std::unique_ptr<Device3D>* out) override {
    if (std::memcmp(guid, kHalDeviceGuid, 16) != 0) return D3DERR_INVALID_DEVICE;
    // The cast gives null for a null surface as well as for one of another kind, and both end as
    // DDERR_INVALIDPARAMS.
    auto* rt = dynamic_cast<GlRenderTarget*>(renderTarget);
    if (!rt) return DDERR_INVALIDPARAMS;
    if (!TheWindow().EnsureGlContext()) return D3DERR_INITFAILED;
    auto device = std::make_unique<GlDevice>(rt);
    // On failure the half-made device is freed here and the caller's pointer stays as it was.
    if (!device->ok()) return D3DERR_INITFAILED;
    *out = std::move(device);
    return DD_OK;
  }
};

class SdlDriver final : public DisplayDriver {
 public:
  explicit SdlDriver(int adapter) : adapter_(adapter) {}
  DriverCaps HardwareCaps() override {
    DriverCaps c;
    // The presenter applies a gamma ramp to every presented picture.
    c.caps2 = DDCAPS2_CANRENDERWINDOWED | DDCAPS2_PRIMARYGAMMA;
    c.videoMemoryTotal = 256u << 20;
    return c;
  }
  DriverCaps EmulationCaps() override { return DriverCaps{}; }
  DriverIdentifier Identifier() override { return {0x0001, 0x0001, "OpenGL 3.3 core (SDL2)"}; }
  std::vector<DisplayModeDesc> EnumDisplayModes() override {
    return ExpandDisplayModes(Get().displays->Modes(adapter_));
  }
  Result SetCooperativeLevel(Window*, uint32_t flags) override {
    // Only the full-screen bit is kept; CreateSurface reads it to choose the size of a primary
    // surface.
    fullScreen_ = (flags & DDSCL_FULLSCREEN) != 0;
    return DD_OK;
  }
  // Records the mode without switching the display. A zero side or an unknown depth gives
  // DDERR_UNSUPPORTEDMODE, a side above 8192 gives DDERR_INVALIDMODE, and in both cases the
  // earlier mode stays in force.
  Result SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitCount) override {
    if (width == 0 || height == 0 || (bitCount != 16 && bitCount != 32 && bitCount != 24))
      return DDERR_UNSUPPORTEDMODE;
    if (width > kLargestSurfaceSide || height > kLargestSurfaceSide) return DDERR_INVALIDMODE;
    width_ = width;
    height_ = height;
    // 24 bits are stored as 32, so bitCount_ is either 16 or 32.
    bitCount_ = bitCount == 16 ? 16 : 32;
    return DD_OK;
  }
  Result RestoreDisplayMode() override {
    // A width of 0 stands for "no mode set" and sends CreateSurface to the desktop's size.
    width_ = height_ = 0;
    bitCount_ = 32;
    return DD_OK;
  }
  // The caps are tested in a fixed order: primary, depth, 3D device, then texture for the rest. A
  // surface with several of these caps becomes the first kind that matches.
  Result CreateSurface(const SurfaceDesc& requested, std::unique_ptr<Surface>* out) override {
    if (!TheWindow().EnsureGlContext()) return DDERR_GENERIC;
    SurfaceDesc d = requested;
    // A request without a pixel format takes the depth of the current mode; FOURCC and depth
    // surfaces are left out because an RGB format would be wrong for them.
    if (d.format.bitCount == 0 && !(d.format.flags & DDPF_FOURCC) && !(d.caps & DDSCAPS_ZBUFFER))
      d.format = RgbFormat(bitCount_);
    if (d.caps & DDSCAPS_PRIMARYSURFACE) {
      // The requested size of a primary surface is replaced: by the mode in full screen, otherwise
      // by the desktop's size, or 640 x 480 if that is unknown.
      if (fullScreen_ && width_) {
        d.width = width_;
        d.height = height_;
      } else {
        DisplayMode desk = Get().displays->DesktopMode(adapter_);
        d.width = desk.width > 0 ? static_cast<uint32_t>(desk.width) : 640;
        d.height = desk.height > 0 ? static_cast<uint32_t>(desk.height) : 480;
        // Outside full screen, a primary surface with back buffers still takes the size of the
        // mode if one was set.
        if (d.backBufferCount && width_) { d.width = width_; d.height = height_; }
      }
      // Bytes in a row: 640 pixels of 16 bits give 640 * 2 = 1280.
      d.pitch = static_cast<int32_t>(d.width * (d.format.bitCount / 8));
      *out = std::make_unique<GlPrimarySurface>(d, &Presenter());
      return DD_OK;
    }
    // This check comes after the primary case, whose callers may leave the size at 0.
    if (d.width == 0 || d.height == 0 || d.width > kLargestSurfaceSide || d.height > kLargestSurfaceSide)
      return DDERR_INVALIDPARAMS;
    if (d.caps & DDSCAPS_ZBUFFER) {
      if (!(d.format.flags & DDPF_ZBUFFER)) d.format = ZBufferFormat(16, 0xFFFF);
      *out = std::make_unique<GlDepthSurface>(d);
    } else if (d.caps & DDSCAPS_3DDEVICE) {
      *out = std::make_unique<GlRenderTarget>(d);
    } else {
      *out = std::make_unique<GlTextureSurface>(d);
    }
    return DD_OK;
  }
  Result CreatePalette(uint32_t entryCount, std::unique_ptr<Palette>* out) override {
    // These are the entry counts of 1, 2, 4 and 8 bit indices.
    if (entryCount != 2 && entryCount != 4 && entryCount != 16 && entryCount != 256) return DDERR_INVALIDPARAMS;
    *out = std::make_unique<MemoryPalette>(entryCount);
    return DD_OK;
  }
  Result SetClipper(Surface*, Window*) override { return DD_OK; }
  Result TestCooperativeLevel() override { return DD_OK; }
  Result RestoreAllSurfaces() override { return DD_OK; }
  // The driver keeps ownership: the pointer is good only while the driver lives, and the caller
  // must not delete it.
  Result QueryDirect3D(Direct3D** out) override {
    *out = &direct3d_;
    return DD_OK;
  }
  Result GetGammaRamp(GammaRamp* ramp) override {
    *ramp = Presenter().gammaRamp();
    return DD_OK;
  }
  Result SetGammaRamp(const GammaRamp& ramp) override {
    Presenter().SetGammaRamp(ramp);
    return DD_OK;
  }

 private:
  int adapter_;
  bool fullScreen_ = false;
  uint32_t width_ = 0, height_ = 0, bitCount_ = 32;
  SdlDirect3D direct3d_;
};

class SdlDisplaySystem final : public DisplaySystem {
 public:
  Window* GameWindow() override { return &TheWindow(); }
  Result CreateDriver(int adapter, std::unique_ptr<DisplayDriver>* out) override {
    auto adapters = Get().displays->Adapters();
    if (adapter < 0 || adapter >= static_cast<int>(adapters.size())) return DDERR_INVALIDPARAMS;
    *out = std::make_unique<SdlDriver>(adapter);
    return DD_OK;
  }
};

}  // namespace

DisplaySystem& TheDisplaySystem() {
  static SdlDisplaySystem system;
  return system;
}

}  // namespace platform::sdl
