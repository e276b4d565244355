// State shared by the fake display's parts (driver and surfaces, device,
// window): the records tests read and the failure switches they set.
#pragma once

#include "platform/fake/fake_display.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform::fake {

class FakeSurface;

struct DisplayState {
  WindowRecord window;
  Window::EventHandler handler;
  std::vector<DrawRecord> draws;
  std::vector<std::string> calls;
  int presents = 0;
  std::map<std::string, std::pair<Result, int>> failures;
  std::set<FakeSurface*> surfaces;
  DriverCaps hardwareCaps;
  std::vector<DeviceInfo> devices;
  DriverIdentifier identifier;
  std::vector<DevicePixelFormat> zformats;
  std::vector<DevicePixelFormat> textureFormats;
  GammaRamp gammaRamp{};  // the display's, shared by every driver
  bool systemCopyTextures = false;
  bool counting = false;
  DeviceCallCounts counts;
};

DisplayState& D();
std::string Hex(uint32_t v);
void Log(std::string s);
// The answer a call must give instead of succeeding, or DD_OK.
Result Failure(const std::string& call);
std::unique_ptr<Device3D> MakeFakeDevice(Surface* target);

}  // namespace platform::fake
