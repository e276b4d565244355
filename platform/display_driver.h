// The display driver of one adapter (what DirectDraw and Direct3D are to the
// game): cooperative level and display mode, surface and palette creation,
// the 3D devices it offers, lost-surface recovery and the gamma ramp.
#pragma once

#include "platform/device3d.h"
#include "platform/display_discovery.h"
#include "platform/display_formats.h"
#include "platform/display_results.h"
#include "platform/surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Window;

struct DriverCaps {
  uint32_t caps = 0;
  uint32_t caps2 = 0;  // DDCAPS2_*
  uint32_t videoMemoryTotal = 0;
};

struct DriverIdentifier {
  uint32_t vendorId = 0;
  uint32_t deviceId = 0;
  std::string description;
};

struct DisplayModeDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  DevicePixelFormat format;
  uint32_t refreshRate = 0;
};

// 3 x 256 16-bit entries: red, green, blue.
struct GammaRamp {
  uint16_t red[256];
  uint16_t green[256];
  uint16_t blue[256];
};

// The Direct3D side of a driver: its devices and z-buffer formats.
class Direct3D {
 public:
  virtual ~Direct3D() = default;
  virtual std::vector<DeviceInfo> EnumDevices() = 0;
  virtual std::vector<DevicePixelFormat> EnumZBufferFormats(const uint8_t guid[16]) = 0;
  // A device drawing into `renderTarget` (its attached z-buffer, if any).
  virtual Result CreateDevice(const uint8_t guid[16], Surface* renderTarget,
                              std::unique_ptr<Device3D>* out) = 0;
};

class DisplayDriver {
 public:
  virtual ~DisplayDriver() = default;
  virtual DriverCaps HardwareCaps() = 0;
  virtual DriverCaps EmulationCaps() = 0;
  virtual DriverIdentifier Identifier() = 0;
  // Every mode the adapter offers (each size in the 16- and 32-bit formats).
  virtual std::vector<DisplayModeDesc> EnumDisplayModes() = 0;
  virtual Result SetCooperativeLevel(Window* window, uint32_t flags) = 0;
  virtual Result SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitCount) = 0;
  virtual Result RestoreDisplayMode() = 0;
  virtual Result CreateSurface(const SurfaceDesc& desc, std::unique_ptr<Surface>* out) = 0;
  // Palettes of 2, 4, 16 or 256 entries.
  virtual Result CreatePalette(uint32_t entryCount, std::unique_ptr<Palette>* out) = 0;
  // Clips presentation of `primary` to the window's client area.
  virtual Result SetClipper(Surface* primary, Window* window) = 0;
  // DD_OK while the display belongs to us; DDERR_NOEXCLUSIVEMODE (full
  // screen) or DDERR_EXCLUSIVEMODEALREADYSET (windowed) while another
  // program holds it; DDERR_WRONGMODE after a mode change behind our back.
  virtual Result TestCooperativeLevel() = 0;
  virtual Result RestoreAllSurfaces() = 0;
  // The Direct3D interface of this driver (owned by the driver).
  virtual Result QueryDirect3D(Direct3D** out) = 0;
  virtual Result GetGammaRamp(GammaRamp* ramp) = 0;
  virtual Result SetGammaRamp(const GammaRamp& ramp) = 0;
};

// The display service of a backend: the one game window and the drivers.
class DisplaySystem {
 public:
  virtual ~DisplaySystem() = default;
  virtual Window* GameWindow() = 0;
  // A driver for one adapter (index into DisplayDiscovery::Adapters()).
  virtual Result CreateDriver(int adapter, std::unique_ptr<DisplayDriver>* out) = 0;
};

// Every distinct size of `hostModes` (0 x 0 entries dropped) in the 16-bit
// r5g6b5 and 32-bit x8r8g8b8 formats; 640 x 480 when none is left.
std::vector<DisplayModeDesc> ExpandDisplayModes(const std::vector<DisplayMode>& hostModes);
DevicePixelFormat RgbFormat(uint32_t bitCount);  // r5g6b5 or x8r8g8b8
// The texture formats a device offers, in its list order: r5g6b5, x1r5g5b5,
// a1r5g5b5, a4r4g4b4, x8r8g8b8, a8r8g8b8.
const std::vector<DevicePixelFormat>& StandardTextureFormats();

}  // namespace platform
