// State shared by the fake display's parts (driver and surfaces, device,
// window): the records tests read and the failure switches they set.
#pragma once

#include "platform/fake/fake_display.h"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::fake {

class FakeSurface;

// The call and draw records hold the frames presented last (see
// DisplayCalls): at a present, once they hold kHeldFramesMost frames, the
// older ones go and the last kHeldFrames stay, so a long run keeps a
// bounded record.
inline constexpr size_t kHeldFrames = 60;
inline constexpr size_t kHeldFramesMost = 2 * kHeldFrames;

struct DisplayState {
  WindowRecord window;
  Window::EventHandler handler;
  std::vector<DrawRecord> draws;
  std::vector<std::string> calls;
  // Where each frame held begins in `calls` and in `draws`, oldest first
  // (the first frame, from the last clear or trim to the first present, has
  // none).
  std::vector<size_t> callFrames, drawFrames;
  int presents = 0;
  std::map<std::string, std::pair<Result, int>> failures;
  std::set<FakeSurface*> surfaces;
  // Every live surface's serial number; serials are never reused, so a new
  // surface made at a freed one's address is told apart from it.
  std::unordered_map<const Surface*, uint64_t> surfaceSerials;
  uint64_t lastSurfaceSerial = 0;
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
// The serial number of a live surface of the fake driver; 0 once it was
// freed (or when the driver never made it).
uint64_t LiveSurfaceSerial(const Surface* surface);

}  // namespace platform::fake
