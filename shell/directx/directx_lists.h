// What the machine offers for drawing, and the selection among it: the
// display drivers (one per adapter), the display modes and 3D devices of the
// current driver, the texture and z-buffer formats of the selected device,
// the driver and device objects in use, and their release in a fixed order.
#pragma once

#include "image/pixel_format.h"
#include "platform/display_driver.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace Zentrik {

struct DirectDrawDriverRecord {
  std::unique_ptr<std::array<uint8_t, 16>> guid;  // null for the primary display
  std::string description;
  std::string name;  // matched against the configured adapter
  platform::DriverCaps hardwareCaps;
  platform::DriverCaps emulationCaps;
  int adapter = 0;   // index into the platform's adapter list
};

struct DisplayModeRecord {
  uint32_t width = 0;
  uint32_t height = 0;
  PixelFormat format;
};

struct Direct3DDeviceRecord {
  std::array<uint8_t, 16> guid{};
  std::string description;
  std::string name;
  platform::DeviceDesc hardwareDesc;
  platform::DeviceDesc emulationDesc;
  bool IsHardware() const { return hardwareDesc.flags != 0; }
  // The description the capabilities are read from.
  const platform::DeviceDesc& Caps() const { return IsHardware() ? hardwareDesc : emulationDesc; }
};

extern std::list<DirectDrawDriverRecord>* DirectDrawDriverList;
extern std::list<DisplayModeRecord>* DisplayModeList;
extern std::list<Direct3DDeviceRecord>* Direct3DDeviceList;
extern std::list<PixelFormat>* TextureFormatList;
extern std::list<PixelFormat>* ZBufferFormatList;

// The objects of the layer; each null until created; released only by
// ReleaseDirectXObjects.
extern platform::DisplayDriver* DDrawObject;   // owned
extern platform::Direct3D* D3DObject;          // belongs to DDrawObject
extern platform::Device3D* D3DDeviceObject;    // owned
extern platform::Device3D* D3DViewportObject;  // the device whose viewport is set up

extern DirectDrawDriverRecord* CurrentDriverRecord;
extern Direct3DDeviceRecord* SelectedDeviceRecord;
extern uint32_t DirectXVersion;

// One per source file that uses the lists: the first allocates them, the
// last releases every object and frees them.
struct CDirectXListsInit {
  CDirectXListsInit();
  ~CDirectXListsInit();
};
static CDirectXListsInit directXListsInit;

class CDirectDraw {
 public:
  using Iterator = std::list<DirectDrawDriverRecord>::iterator;
  // Enumerates the drivers on the first call.
  static Iterator DriverBegin();
  static Iterator DriverEnd();
  // Releases everything and makes `record` the current driver: refills the
  // mode and device lists. Throws on failure.
  static void Driver(DirectDrawDriverRecord* record);
  static DirectDrawDriverRecord* CurrentDriver() { return CurrentDriverRecord; }
};

class CDirect3D {
 public:
  static void Initialize();
};

void SetSelectedD3DDevice(Direct3DDeviceRecord* record);
Direct3DDeviceRecord* GetSelectedD3DDevice();
// Switches to the adapter named `adapterName` and selects its device named
// `deviceName`; false when either is not found.
bool SelectD3DDevice(const std::string& adapterName, const std::string& deviceName);
void ReleaseDirectXObjects();
// Fills DirectXVersion. There is no COM or DirectX runtime to probe here:
// the platform layer provides everything the game needs of version 7.
void ProbeDirectXVersion();

// Forgets the enumerated drivers so the next DriverBegin enumerates again
// (tests).
void ResetDriverEnumerationForTests();

}  // namespace Zentrik
