// The `fake` application window and process launcher: scripted events,
// recorded frames and launches. Tests drive them through these controls.
#pragma once

#include "platform/app_window.h"
#include "platform/process_launch.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform::fake {

AppWindow& FakeAppWindowInstance();
ProcessLauncher& FakeProcessLauncherInstance();
// Back to the start state (called by Reset()).
void ResetAppServices();

// Window: events the window reports next, in order.
void QueueAppWindowEvent(const AppWindowEvent& event);
size_t PendingAppWindowEvents();
// The last presented picture and how many were presented.
const std::vector<uint32_t>& LastPresentedFrame();
int PresentedFrameCount();
int AppWindowDragCount();
std::string AppWindowTitle();
// Position, size and shape given to Open; whether it is open.
struct AppWindowPlacement {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint8_t> shape;
  bool open = false;
  bool iconSet = false;
};
const AppWindowPlacement& AppWindowState();
void SetDesktopSize(int width, int height);
// Makes the next Open fail with this reason (empty: succeed).
void SetAppWindowOpenFailure(const std::string& reason);
// Called whenever the window is asked for an event (before the queue is read).
void SetAppWindowEventHook(std::function<void()> hook);

// Launcher: every Start is recorded; the handler runs in its place and tells
// whether the start succeeds. The program then runs for `pollsUntilExit`
// calls of Running() (0: ended at once).
struct LaunchRecord {
  std::string program;
  std::string directory;
};
const std::vector<LaunchRecord>& Launches();
void SetLaunchHandler(std::function<bool(const LaunchRecord&, std::string* error)> handler);
void SetLaunchRunTime(int pollsUntilExit, int exitCode);

}  // namespace platform::fake
