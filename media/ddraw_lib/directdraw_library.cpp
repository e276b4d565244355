// DirectDrawLibrary: initialisation (version check, the devices with their
// modes and 3D devices), the device, the cooperative level, release.
#include "media/ddraw_lib/directdraw_library.h"

#include "platform/component_version.h"
#include "platform/debug_output.h"
#include "platform/dialogs.h"
#include "platform/display_discovery.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {
constexpr const char* kLibraryName = "Zirk DirectDraw Library Version 1.02.2 DX7";
constexpr int32_t kMinimumMinorVersion = 6;
}  // namespace

// Clears the detail first, so a passing text and a missing one both leave 0 there. A text needs at
// least two numbers, and only the second is compared: "4" gives kDdlVersionMalformed with detail
// 1, "4.05.00.0155" gives kDdlTooOld with detail 5.
int32_t CheckDirectDrawVersion(const std::string& text, int32_t* detail) {
  *detail = 0;
  if (text.empty()) return kDdlVersionMissing;
  int32_t numbers[4] = {0, 0, 0, 0};
  const int count = platform::SplitVersionText(text, numbers);
  if (count < 2) {
    *detail = count;
    return kDdlVersionMalformed;
  }
  if (numbers[1] < kMinimumMinorVersion) {
    *detail = numbers[1];
    return kDdlTooOld;
  }
  return 0;
}

DirectDrawLibrary::DirectDrawLibrary() : restoreCallback_(&DefaultRestoreCallback) {}

DirectDrawLibrary::~DirectDrawLibrary() { Shutdown(); }

// Returns 0, the failure result of its callers, so that they can record an error and leave in one
// statement. Successful calls here leave the old error standing, so LastError counts only after a
// 0 result.
int32_t DirectDrawLibrary::Fail(int32_t code, int32_t detail) {
  lastError_ = code;
  errorDetail_ = detail;
  return 0;
}

// Text beyond 4096 characters is cut by vsnprintf; the newline goes out separately, so a cut
// message still ends its line.
void DirectDrawLibrary::Debug(const char* format, ...) {
  if (!debugOutput_) return;
  char text[4097];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (platform::DebugOutput* out = platform::Get().debug) {
    out->Write(text);
    out->Write("\n");
  }
}

// A version mismatch only warns and Init goes on. A failed version check or a missing display list
// returns 0 before devices_ is cleared, so an earlier list then stays.
int32_t DirectDrawLibrary::Init(int32_t version, int32_t checkDirectDraw) {
  if (version != kDirectDrawLibraryVersion) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "DAZEVI reports to be at version %d\nand LIBRARY indicates version %d.\nCheck out for updated "
                  "library\nat technical direction offices.",
                  int(kDirectDrawLibraryVersion), int(version));
    platform::Get().dialogs->ShowMessageBox(text, "WARNING...", false);
  }
  name_ = kLibraryName;
  if (checkDirectDraw) {
    versionText_ = platform::ComponentFileVersion("ddraw.dll");
    int32_t detail = 0;
    if (int32_t code = CheckDirectDrawVersion(versionText_, &detail)) return Fail(code, detail);
    platform::SplitVersionText(versionText_, version_);
  }
  platform::Backend& backend = platform::Get();
  if (!backend.displays) return Fail(kDdlEnumerateFailed);
  devices_.clear();
  const std::vector<platform::DisplayAdapter> adapters = backend.displays->Adapters();
  for (size_t i = 0; i < adapters.size(); ++i) {
    DisplayDeviceRecord r;
    r.adapter = int(i);
    r.primary = adapters[i].primary;
    r.description = adapters[i].description;
    r.driverName = adapters[i].name;
    Debug("Found device %s, driver %s, lpguid %x", r.description.c_str(), r.driverName.c_str(),
          r.primary ? 0u : unsigned(i));
    devices_.push_back(std::move(r));
  }
  // A driver is made for each adapter just to read its lists and goes at the end of the turn. An
  // adapter that gives none is skipped, and Init still returns 1.
  for (size_t i = 0; i < devices_.size(); ++i) {
    DisplayDeviceRecord& d = devices_[i];
    std::unique_ptr<platform::DisplayDriver> driver;
    if (!backend.graphics || backend.graphics->CreateDriver(d.adapter, &driver) != platform::DD_OK || !driver)
      continue;  // the device keeps empty lists
    d.hardwareCaps = driver->HardwareCaps();
    d.emulationCaps = driver->EmulationCaps();
    // Ends as the last device that gave a driver: with devices 0 and 1 both working it is 1, until
    // OpenDevice sets it.
    currentDevice_ = int(i);
    // The values follow DisplayModeRecord's field order, which puts height before width.
    for (const platform::DisplayModeDesc& m : driver->EnumDisplayModes())
      d.modes.push_back({20, m.refreshRate, m.format.bitCount, m.height, m.width});
    platform::Direct3D* d3d = nullptr;
    if (driver->QueryDirect3D(&d3d) == platform::DD_OK && d3d) {
      for (const platform::DeviceInfo& info : d3d->EnumDevices()) {
        Device3DRecord r;
        r.hasGuid = info.hasGuid;
        std::copy(std::begin(info.guid), std::end(info.guid), std::begin(r.guid));
        r.description = info.description;
        r.name = info.name;
        r.hardware = info.hardware;
        r.emulation = info.emulation;
        Debug("Found 3D device %s, driver %s, lpguid %x", r.description.c_str(), r.name.c_str(), unsigned(r.guid[0]));
        d.devices3D.push_back(std::move(r));
      }
    }
  }
  return 1;
}

// The index refers to the list Init built; ReleaseAll keeps that list, Shutdown empties it. A
// device already open is released before the new driver is made, so a failure there leaves none
// open, with the old surfaces and records gone.
int32_t DirectDrawLibrary::OpenDevice(int index, platform::Window* window) {
  if (index < 0 || size_t(index) >= devices_.size()) return Fail(kDdlInvalidArgument, 1);
  if (deviceOpen_) ReleaseAll();
  platform::DisplaySystem* graphics = platform::Get().graphics;
  std::unique_ptr<platform::DisplayDriver> driver;
  const platform::Result r =
      graphics ? graphics->CreateDriver(devices_[size_t(index)].adapter, &driver) : platform::DDERR_GENERIC;
  if (r != platform::DD_OK || !driver) return Fail(kDdlEnumerateFailed, r);
  driver_ = std::move(driver);
  window_ = window;
  currentDevice_ = index;
  deviceOpen_ = true;
  return 1;
}

int32_t DirectDrawLibrary::SetCooperativeLevel(platform::Window* window, int32_t mode) {
  if (!deviceOpen_) return Fail(kDdlNoDevice);
  uint32_t flags;
  if (mode == kCooperativeFullScreen) flags = platform::DDSCL_FULLSCREEN | platform::DDSCL_EXCLUSIVE | platform::DDSCL_ALLOWREBOOT;
  else if (mode == kCooperativeNormal) flags = platform::DDSCL_NORMAL;
  else return Fail(kDdlInvalidArgument, 2);
  if (options_ & 1) flags |= DDSCL_FPUSETUP;
  const platform::Result r = driver_->SetCooperativeLevel(window, flags);
  // On failure window_ and fullScreen_ keep their former values.
  if (r != platform::DD_OK) return Fail(kDdlCooperativeLevelFailed, r);
  // The window's style is the platform window's own business here: a full
  // screen window is made borderless and topmost by the display layer.
  fullScreen_ = mode == kCooperativeFullScreen;
  window_ = window;
  // Changing the level can lose surfaces, so they are restored once the new state is recorded; the
  // result of RestoreAll does not affect the return value.
  RestoreAll();
  return 1;
}

int32_t DirectDrawLibrary::ReleaseAll() {
  // Needs window_ and the driver, so it comes before both are let go.
  if (deviceOpen_ && driver_) driver_->SetCooperativeLevel(window_, platform::DDSCL_NORMAL);
  // Surfaces and records go before the driver that made them; pointers to them handed out earlier
  // are dead after this.
  records_.clear();
  surfaces_.clear();
  colourKeys_.clear();
  driver_.reset();
  deviceOpen_ = false;
  fullScreen_ = false;
  window_ = nullptr;
  systemBppChanged_ = true;
  return 1;
}

// Can run twice, as when the destructor follows an explicit call: with no device open and the
// lists empty, nothing is left to release.
void DirectDrawLibrary::Shutdown() {
  if (deviceOpen_) ReleaseAll();
  versionText_.clear();
  devices_.clear();
  records_.clear();
}
