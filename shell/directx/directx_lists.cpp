/*
 * Finds the display adapters, opens one as the current driver, selects a 3D device on it and tears
 * everything down again. The state is global: DriverBegin fills the driver list,
 * CDirectDraw::Driver opens a record's adapter and refills the mode and device lists, and
 * SetSelectedD3DDevice then refills the z-buffer formats. The selection pointers point into these
 * lists, so a list must not be cleared while its records are still in use. The lists exist only
 * while at least one CDirectXListsInit is alive.
 */
#include "shell/directx/directx_lists.h"

#include "platform/platform.h"
#include "shell/directx/device_pixel_format.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_errors.h"

#include <cstring>

namespace Zentrik {

std::list<DirectDrawDriverRecord>* DirectDrawDriverList = nullptr;
std::list<DisplayModeRecord>* DisplayModeList = nullptr;
std::list<Direct3DDeviceRecord>* Direct3DDeviceList = nullptr;
std::list<PixelFormat>* TextureFormatList = nullptr;
std::list<PixelFormat>* ZBufferFormatList = nullptr;

platform::DisplayDriver* DDrawObject = nullptr;
platform::Direct3D* D3DObject = nullptr;
platform::Device3D* D3DDeviceObject = nullptr;
platform::Device3D* D3DViewportObject = nullptr;
DirectDrawDriverRecord* CurrentDriverRecord = nullptr;
Direct3DDeviceRecord* SelectedDeviceRecord = nullptr;
uint32_t DirectXVersion = 0;

namespace {

// Constant-initialised, so it is already 0 before the first CDirectXListsInit constructor runs,
// whichever source file is initialised first.
int g_listUsers = 0;
bool g_driversEnumerated = false;

// Direct3D's null device {8767DF22-BACC-11D1-8969-00A0C90629A8}: the
// enumeration ends where it is reported.
constexpr uint8_t kNullDeviceGuid[16] = {0x22, 0xDF, 0x67, 0x87, 0xCC, 0xBA, 0xD1, 0x11,
                                         0x89, 0x69, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8};

// Sets DirectXVersion while this file's statics are initialised; static initialisers that run
// earlier still read 0.
struct VersionProbe {
  VersionProbe() { ProbeDirectXVersion(); }
} g_versionProbe;

}  // namespace

CDirectXListsInit::CDirectXListsInit() {
  if (g_listUsers++ == 0) {
    DirectDrawDriverList = new std::list<DirectDrawDriverRecord>();
    DisplayModeList = new std::list<DisplayModeRecord>();
    Direct3DDeviceList = new std::list<Direct3DDeviceRecord>();
    TextureFormatList = new std::list<PixelFormat>();
    ZBufferFormatList = new std::list<PixelFormat>();
  }
}

CDirectXListsInit::~CDirectXListsInit() {
  if (--g_listUsers == 0) {
    // Objects go before the lists, since the release also drops the selected device record, which
    // points into one of them.
    ReleaseDirectXObjects();
    CurrentDriverRecord = nullptr;
    delete DirectDrawDriverList;
    DirectDrawDriverList = nullptr;
    delete DisplayModeList;
    DisplayModeList = nullptr;
    delete Direct3DDeviceList;
    Direct3DDeviceList = nullptr;
    delete TextureFormatList;
    TextureFormatList = nullptr;
    delete ZBufferFormatList;
    ZBufferFormatList = nullptr;
  }
}

CDirectDraw::Iterator CDirectDraw::DriverBegin() {
  if (!g_driversEnumerated) {
    DirectDrawDriverList->clear();
    // Set before the loop, so a machine that yields no driver is not enumerated again on the next
    // call.
    g_driversEnumerated = true;
    platform::Backend& b = platform::Get();
    std::vector<platform::DisplayAdapter> adapters = b.displays->Adapters();
    for (size_t i = 0; i < adapters.size(); ++i) {
      std::unique_ptr<platform::DisplayDriver> driver;
      // An adapter without a driver is skipped, so list position and adapter index can differ. If
      // adapter 0 fails and adapter 1 works, the first record holds adapter 1. The driver made
      // here only supplies the capabilities and is destroyed at the end of the pass.
      if (!b.graphics || b.graphics->CreateDriver(static_cast<int>(i), &driver) != platform::DD_OK) continue;
      DirectDrawDriverRecord record;
      if (!adapters[i].primary) {
        record.guid = std::make_unique<std::array<uint8_t, 16>>();
        (*record.guid)[0] = static_cast<uint8_t>(i);
        (*record.guid)[15] = 0x4B;
      }
      record.description = adapters[i].description;
      record.name = adapters[i].name;
      record.hardwareCaps = driver->HardwareCaps();
      record.emulationCaps = driver->EmulationCaps();
      record.adapter = static_cast<int>(i);
      DirectDrawDriverList->push_back(std::move(record));
    }
  }
  return DirectDrawDriverList->begin();
}

CDirectDraw::Iterator CDirectDraw::DriverEnd() { return DirectDrawDriverList->end(); }

// Keeps the pointer it is given, which stays valid because list nodes do not move. The old objects
// are released before the new driver is created, so when creation fails and this throws, no driver
// is open.
void CDirectDraw::Driver(DirectDrawDriverRecord* record) {
  ReleaseDirectXObjects();
  CurrentDriverRecord = record;
  std::unique_ptr<platform::DisplayDriver> driver;
  platform::Backend& b = platform::Get();
  platform::Result r = b.graphics ? b.graphics->CreateDriver(record->adapter, &driver) : platform::DDERR_GENERIC;
  if (r != platform::DD_OK) ThrowDirectDrawError("CDirectDraw::Driver", r);
  DDrawObject = driver.release();
  DisplayModeList->clear();
  for (const platform::DisplayModeDesc& m : DDrawObject->EnumDisplayModes())
    DisplayModeList->push_back({m.width, m.height, PixelFormatFromDevice(m.format)});
  CDirect3D::Initialize();
}

void CDirect3D::Initialize() {
  platform::Direct3D* d3d = nullptr;
  platform::Result r = DDrawObject->QueryDirect3D(&d3d);
  // A success result with a null object is also a failure; DDERR_GENERIC then stands in for the
  // zero code.
  if (r != platform::DD_OK || !d3d) ThrowDirectDrawError("CDirect3D::Initialize", r ? r : platform::DDERR_GENERIC);
  D3DObject = d3d;
  Direct3DDeviceList->clear();
  for (const platform::DeviceInfo& info : D3DObject->EnumDevices()) {
    // Stops the enumeration instead of skipping one entry: of A, B, null device, C only A and B
    // are kept.
    if (!info.hasGuid || std::memcmp(info.guid, kNullDeviceGuid, 16) == 0) break;
    Direct3DDeviceRecord record;
    std::memcpy(record.guid.data(), info.guid, 16);
    record.description = info.description;
    record.name = info.name;
    record.hardwareDesc = info.hardware;
    record.emulationDesc = info.emulation;
    Direct3DDeviceList->push_back(std::move(record));
  }
}

// The old formats go first, so a null record or a missing Direct3D object leaves the list empty.
// OpenGameDisplay relies on this to fall back to its own z format.
void SetSelectedD3DDevice(Direct3DDeviceRecord* record) {
  SelectedDeviceRecord = record;
  ZBufferFormatList->clear();
  if (!D3DObject || !record) return;
  for (const platform::DevicePixelFormat& f : D3DObject->EnumZBufferFormats(record->guid.data()))
    ZBufferFormatList->push_back(PixelFormatFromDevice(f));
}

Direct3DDeviceRecord* GetSelectedD3DDevice() { return SelectedDeviceRecord; }

bool SelectD3DDevice(const std::string& adapterName, const std::string& deviceName) {
  DirectDrawDriverRecord* chosen = nullptr;
  for (auto it = CDirectDraw::DriverBegin(); it != CDirectDraw::DriverEnd(); ++it) {
    if (it->name == adapterName) {
      chosen = &*it;
      break;
    }
  }
  if (!chosen) return false;
  // The switch happens before the device name is looked up. When that lookup fails, the result is
  // false but the new driver stays current and the previous objects are gone.
  CDirectDraw::Driver(chosen);
  for (Direct3DDeviceRecord& device : *Direct3DDeviceList) {
    if (device.name == deviceName) {
      SetSelectedD3DDevice(&device);
      return true;
    }
  }
  return false;
}

// Runs from the dependent objects to the driver: device, window surfaces, then DDrawObject. The
// viewport pointer and D3DObject are only nulled, because neither is owned. Each step accepts
// null, so repeated calls do no harm. CurrentDriverRecord is left for the caller to clear.
void ReleaseDirectXObjects() {
  D3DViewportObject = nullptr;
  delete D3DDeviceObject;
  D3DDeviceObject = nullptr;
  if (GameWindow) CDirectDrawWindow::ReleaseSurfaces();
  if (D3DObject) {
    D3DObject = nullptr;
    SelectedDeviceRecord = nullptr;
  }
  delete DDrawObject;
  DDrawObject = nullptr;
}

void ProbeDirectXVersion() { DirectXVersion = 0x700; }

void ResetDriverEnumerationForTests() {
  ReleaseDirectXObjects();
  CurrentDriverRecord = nullptr;
  SelectedDeviceRecord = nullptr;
  g_driversEnumerated = false;
  if (DirectDrawDriverList) DirectDrawDriverList->clear();
  if (DisplayModeList) DisplayModeList->clear();
  if (Direct3DDeviceList) Direct3DDeviceList->clear();
  if (TextureFormatList) TextureFormatList->clear();
  if (ZBufferFormatList) ZBufferFormatList->clear();
}

}  // namespace Zentrik
