// The publisher's DirectDraw library, over the platform's display layer: the
// display devices with their capabilities, modes and 3D devices; off-screen
// surfaces, with records that remember the bitmap file each was loaded from
// and its colour key, so that a lost surface can be restored by fixed
// rules; pixel format analysis and colour-to-pixel conversion. The movie
// player makes one only when asked; the game never does.
#pragma once

#include "platform/display_driver.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

inline constexpr int32_t kDirectDrawLibraryVersion = 102027;

// Error codes (LastError), with a detail value.
inline constexpr int32_t kDdlCooperativeLevelFailed = -2040;
inline constexpr int32_t kDdlNoDevice = -2060;
inline constexpr int32_t kDdlEnumerateFailed = -2080;
inline constexpr int32_t kDdlOutOfMemory = -2120;
inline constexpr int32_t kDdlCapsFailed = -2270;
inline constexpr int32_t kDdlInvalidArgument = -2360;
inline constexpr int32_t kDdlTooOld = -2410;
inline constexpr int32_t kDdlVersionUnreadable = -2420;
inline constexpr int32_t kDdlVersionMissing = -2430;
inline constexpr int32_t kDdlVersionMalformed = -2440;
inline constexpr int32_t kDdlCreateSurfaceFailed = -2510;
inline constexpr int32_t kDdlSetColourKeyFailed = -2620;
inline constexpr int32_t kDdlEnumerateSurfacesFailed = -2640;
inline constexpr int32_t kDdlGetPaletteFailed = -2700;
inline constexpr int32_t kDdlPaletteEntriesFailed = -2720;
inline constexpr int32_t kDdlNoDeviceContext = -2740;
inline constexpr int32_t kDdlDirect3DFailed = -2780;

// Colour key flags (DDCKEY_*) and cooperative-level flag DDSCL_FPUSETUP.
inline constexpr uint32_t DDCKEY_SRCBLT = 0x8;
inline constexpr uint32_t DDSCL_FPUSETUP = 0x200;

// Restore callback flags.
inline constexpr uint32_t kRestoreReload = 0x1;
inline constexpr uint32_t kRestoreRecreate = 0x2;
inline constexpr uint32_t kRestoreColourKey = 0x4;
inline constexpr uint32_t kRestoreColourKeyIfAny = 0x8;
inline constexpr uint32_t kRestoreNotARecord = 0x10;

// Cooperative modes.
inline constexpr int32_t kCooperativeFullScreen = 1;
inline constexpr int32_t kCooperativeNormal = 2;

struct DisplayModeRecord {
  int32_t sizeTag = 20;
  uint32_t refreshRate = 0;
  uint32_t bitsPerPixel = 0;
  uint32_t height = 0;
  uint32_t width = 0;
};

struct Device3DRecord {
  int32_t sizeTag = 520;
  bool hasGuid = false;
  uint8_t guid[16] = {};
  std::string description;
  std::string name;
  platform::DeviceDesc hardware;
  platform::DeviceDesc emulation;
};

struct DisplayDeviceRecord {
  int32_t sizeTag = 48;
  int adapter = 0;    // the platform's adapter index
  bool primary = false;  // the primary display driver (no GUID)
  std::string description;
  std::string driverName;
  platform::DriverCaps hardwareCaps;
  platform::DriverCaps emulationCaps;
  std::vector<DisplayModeRecord> modes;
  std::vector<Device3DRecord> devices3D;
};

class DirectDrawLibrary;
struct SurfaceRecord;

// Reloads or recreates a record's surface: reason 1 reload, 2 recreate.
using SurfaceReloadCallback = platform::Surface* (*)(DirectDrawLibrary* library, SurfaceRecord* record,
                                                     const char* name, int32_t reason, uint32_t caps);
// Called for a lost surface the library cannot restore by itself.
using RestoreCallback = int32_t (*)(DirectDrawLibrary* library, platform::Surface* surface, uint32_t flags);

struct SurfaceRecord {
  int32_t sizeTag = 40;
  std::unique_ptr<platform::Surface> surface;
  std::string bitmapName;
  SurfaceReloadCallback reload = nullptr;
  int32_t hasColourKey = 0;
  int32_t keyRed = 0, keyGreen = 0, keyBlue = 0, keyAlpha = 0;
  uint32_t caps = 0;
};

struct PixelFormatInfo {
  int32_t sizeTag = 56;
  uint32_t bitsPerPixel = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
  int32_t redShift = 0, greenShift = 0, blueShift = 0, alphaShift = 0;
  int32_t redWidth = 0, greenWidth = 0, blueWidth = 0, alphaWidth = 0;
};

// Checks a DirectDraw version text: 0 when it will do, else the error code
// (-2440 with the count of numbers, -2410 with the second number below 6).
int32_t CheckDirectDrawVersion(const std::string& text, int32_t* detail);

// The pixel value of a colour in a format (no palette formats).
uint32_t ColourToPixelValue(const PixelFormatInfo& info, int32_t red, int32_t green, int32_t blue, int32_t alpha);

class DirectDrawLibrary {
 public:
  DirectDrawLibrary();
  ~DirectDrawLibrary();
  DirectDrawLibrary(const DirectDrawLibrary&) = delete;
  DirectDrawLibrary& operator=(const DirectDrawLibrary&) = delete;

  int32_t Init(int32_t version, int32_t checkDirectDraw);
  int32_t ReleaseAll();
  void Shutdown();

  // The device opening of this system: the DirectDraw object of a device
  // (by index) for the surface services; the game's own display layer
  // makes the screen, so no primary surface, clipper or window hook.
  int32_t OpenDevice(int index, platform::Window* window);

  // Surfaces. Surfaces made here belong to the library until released.
  platform::Surface* CreateOffscreenSurface(uint32_t width, uint32_t height, uint32_t caps);
  SurfaceRecord* LoadBitmapRecord(SurfaceRecord* record, const char* file, uint32_t caps);
  platform::Surface* LoadBitmapSurface(platform::Surface* surface, const char* file, uint32_t caps);
  int32_t CopyBitmap(platform::Surface* surface, const std::string& file, int32_t x, int32_t y, int32_t width,
                     int32_t height);
  int32_t SetColourKey(platform::Surface* surface, uint32_t keyFlags, int32_t red, int32_t green, int32_t blue,
                       int32_t alpha);
  int32_t SetRecordColourKey(SurfaceRecord* record, uint32_t keyFlags, int32_t red, int32_t green, int32_t blue,
                             int32_t alpha);
  int32_t FreeRecord(SurfaceRecord* record);
  int32_t ReleaseSurface(platform::Surface* surface);
  SurfaceRecord* FindRecord(platform::Surface* surface);
  bool HasCaps(platform::Surface* surface, uint32_t caps);
  bool HasSourceColourKey(platform::Surface* surface);
  // The colour key set on a surface (0 when none).
  uint32_t ColourKey(platform::Surface* surface);
  int32_t RestoreSurface(platform::Surface* surface);
  int32_t RestoreAll();
  void SetRestoreCallback(RestoreCallback callback) { restoreCallback_ = callback; }

  // Display.
  int32_t SetCooperativeLevel(platform::Window* window, int32_t mode);

  // Colours.
  int32_t AnalysePixelFormat(platform::Surface* surface, PixelFormatInfo* info);
  uint32_t ColourToPixel(platform::Surface* surface, int32_t red, int32_t green, int32_t blue, int32_t alpha);

  int32_t LastError() const { return lastError_; }
  int32_t ErrorDetail() const { return errorDetail_; }
  const std::string& Name() const { return name_; }
  const std::vector<DisplayDeviceRecord>& Devices() const { return devices_; }
  int CurrentDevice() const { return currentDevice_; }
  bool DeviceOpen() const { return deviceOpen_; }
  void SetDebugOutput(bool on) { debugOutput_ = on; }
  void SetOptions(int32_t options) { options_ = options; }
  // Marks system-memory surfaces for recreation (a display depth change).
  void SetSystemMemoryBppChanged(bool changed) { systemBppChanged_ = changed; }

 private:
  friend int32_t DefaultRestoreCallback(DirectDrawLibrary*, platform::Surface*, uint32_t);

  int32_t Fail(int32_t code, int32_t detail = 0);
  // The first entry of the surface's palette with that red, green and blue
  // (0 when none matches or the palette cannot be read).
  uint32_t PaletteIndex(platform::Surface* surface, uint32_t bitsPerPixel, int32_t red, int32_t green, int32_t blue);
  void Debug(const char* format, ...);
  std::unique_ptr<platform::Surface> NewSurface(uint32_t width, uint32_t height, uint32_t caps);
  int32_t CopyImage(platform::Surface* surface, const struct BmpImage& image, int32_t x, int32_t y, int32_t width,
                    int32_t height);
  bool RecreateRecord(SurfaceRecord* record, bool withCaps);
  bool ReloadRecord(SurfaceRecord* record);
  platform::Surface* Adopt(std::unique_ptr<platform::Surface> surface);

  std::string name_;
  std::string versionText_;
  int32_t version_[4] = {0, 0, 0, 0};
  bool deviceOpen_ = false;
  bool debugOutput_ = false;
  int32_t lastError_ = 0;
  int32_t errorDetail_ = 0;
  int32_t options_ = 0;
  RestoreCallback restoreCallback_;
  bool systemBppChanged_ = true;
  bool fullScreen_ = false;
  platform::Window* window_ = nullptr;
  std::unique_ptr<platform::DisplayDriver> driver_;
  std::vector<std::unique_ptr<platform::Surface>> surfaces_;  // made by the library, not in records
  std::vector<std::unique_ptr<SurfaceRecord>> records_;       // null: a free slot
  std::map<platform::Surface*, std::pair<uint32_t, uint32_t>> colourKeys_;  // flags, value
  int currentDevice_ = -1;
  std::vector<DisplayDeviceRecord> devices_;
};

int32_t DefaultRestoreCallback(DirectDrawLibrary* library, platform::Surface* surface, uint32_t flags);
