// The fake backend's display: a recorded window, drivers whose surfaces live
// in memory, a device that records what each draw received, and switches
// that make chosen calls fail so recovery paths can be tested.
#pragma once

#include "platform/device3d.h"
#include "platform/display_driver.h"
#include "platform/window.h"

#include <string>
#include <vector>

namespace platform::fake {

// What the window was asked to do.
struct WindowRecord {
  int createCount = 0;
  bool exists = false;
  bool shown = false;
  bool fullScreen = false;
  int width = 0, height = 0;
  std::string title;
};
const WindowRecord& WindowState();
// Delivers a window event to the window's handler at once (as the message
// pump would).
void SendWindowEvent(WindowEvent event);

// One draw call as the device received it. The draws and the call log below
// hold the calls since the last clear, but no more than the last 60 to 119
// frames presented (older ones go, in steps of 60), so a long run keeps a
// bounded record; `--calls` and the tests read the last frames.
struct DrawRecord {
  uint32_t renderStates[RS_COUNT];
  uint32_t stageStates[kMaxStages][TSS_COUNT];
  Surface* textures[kMaxStages];
  ViewportRect viewport;
  std::vector<TLVertex> vertices;
};
const std::vector<DrawRecord>& DrawCalls();

// Counting mode, for the benchmarks: the device keeps its states and
// answers as usual, but records no draw, copies no vertex and writes no
// call-log line; it only counts its calls. Off after ResetDisplay.
struct DeviceCallCounts {
  uint64_t drawCalls = 0;     // DrawPrimitive
  uint64_t drawVertices = 0;  // vertices those calls carried
  uint64_t renderStates = 0;  // SetRenderState
  uint64_t stageStates = 0;   // SetTextureStageState
  uint64_t textures = 0;      // SetTexture
  uint64_t viewports = 0;     // SetViewport
  uint64_t scenes = 0;        // BeginScene
  uint64_t clears = 0;        // Clear
};
// Switching (on or off) zeroes the counts.
void SetDeviceCounting(bool on);
const DeviceCallCounts& DeviceCounts();

// Driver, surface and device calls in order, e.g. "SetCooperativeLevel 0x13",
// "SetDisplayMode 640x480x32", "CreateSurface caps=0x2218 back=1",
// "Flip", "Blit", "RestoreAllSurfaces", "CreateDevice", "Clear2 1 0x3 ...",
// "SetRenderState ZWRITEENABLE FALSE", "DrawPrimitive TRIANGLELIST 0x2C4 6 0x18".
const std::vector<std::string>& DisplayCalls();
void ClearDisplayCalls();
// Surfaces presented so far (Flip or a blit onto the primary surface).
int PresentCount();

// The next `times` calls of `call` answer `code`. Calls: "CreateDriver",
// "SetCooperativeLevel", "SetDisplayMode", "CreateSurface", "CreatePalette",
// "CreateDevice", "Flip", "Blit", "Lock", "Unlock", "Fill", "Clear",
// "SetViewport", "TestCooperativeLevel", "RestoreAllSurfaces", "Restore",
// "Draw", "SetTransform", "ValidateDevice", "CreateWindow". A count below 0
// fails every call.
void FailDisplayCall(const std::string& call, Result code, int times = 1);
// Every live surface reports itself lost until restored.
void LoseAllSurfaces();
int LiveSurfaceCount();

// Driver capabilities, devices and z-buffer formats (defaults: a driver
// that renders windowed; one hardware "Direct3D HAL" with 16- and 24-bit
// z-buffers and two texture stages).
void SetDriverHardwareCaps(DriverCaps caps);
void SetDirect3DDevices(std::vector<DeviceInfo> devices);
// What the drivers answer to Identifier (default: vendor and device 0x0001,
// "Fake display driver"), so that code keyed on an adapter family can run.
void SetDriverIdentifier(DriverIdentifier identifier);
void SetZBufferFormats(std::vector<DevicePixelFormat> formats);
// The display's gamma ramp, shared by every driver (the host's, which a
// driver reads and sets; default: the identity ramp, i * 257).
const GammaRamp& DisplayGammaRamp();
void SetDisplayGammaRamp(const GammaRamp& ramp);
// The device's texture formats, in the order it lists them (default: those
// the sdl device offers: r5g6b5, x1r5g5b5, a1r5g5b5, a4r4g4b4, x8r8g8b8,
// a8r8g8b8).
void SetTextureFormats(std::vector<DevicePixelFormat> formats);
// Locking a texture outside system memory answers E_NOTIMPL (the wrapper
// then fills it through a system-memory copy).
void SetTexturesNeedSystemCopy(bool on);

// Resets the display controls and records (called by Reset()).
void ResetDisplay();

DisplaySystem& FakeDisplaySystem();
Window& FakeWindow();

}  // namespace platform::fake
