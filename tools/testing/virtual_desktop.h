// Test support: a virtual X desktop for the tests that show real windows,
// and the standard X utilities that look at it from outside the program
// under test. Each desktop is an Xvfb server on a display number that the
// server picks itself (so parallel tests never collide), reachable only with
// its own authorisation cookie, optionally with a window manager (openbox);
// it is stopped when the object goes.
#pragma once

#include "tools/testing/run_command.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct DesktopOptions {
  int width = 1024;
  int height = 768;
  bool windowManager = false;
};

// A top-level window as the X server has it.
struct DesktopWindow {
  std::string id;  // "0x..."
  int x = 0, y = 0;  // top-left corner of the client area on the screen
  int width = 0, height = 0;
  bool viewable = false;
};

// A picture of the screen: 0x00RRGGBB, rows top to bottom.
struct ScreenImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The colour of the bare screen (the server paints its root white).
constexpr uint32_t kDesktopBackground = 0xFFFFFF;

class VirtualDesktop {
 public:
  explicit VirtualDesktop(const DesktopOptions& options = {});
  ~VirtualDesktop();
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;

  // False when the server (or the window manager) did not start; error()
  // says why.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  const std::string& display() const { return display_; }
  const DesktopOptions& options() const { return options_; }

  // "DISPLAY=... XAUTHORITY=..." to put before a command line.
  std::string Environment() const;
  // Points this process's X clients (SDL among them) at the desktop.
  void UseInThisProcess() const;
  // Runs a command line as a client of the desktop.
  CommandResult Run(const std::string& command) const;

  // The window with this name once the server shows it, at most
  // `timeoutMs` later (or until `program`, from StartCommand, has ended);
  // `found` tells whether it was.
  DesktopWindow WaitForWindow(const std::string& name, int timeoutMs, bool* found, pid_t program = -1) const;
  // The window's geometry now (not viewable when it is gone).
  DesktopWindow Query(const std::string& name) const;
  // A capture of the whole screen; false with the reason in `error`.
  bool Capture(ScreenImage& image, std::string* error) const;
  // Asks the window to close as a window manager does when the user closes
  // it (WM_DELETE_WINDOW); false when the request could not be sent.
  bool RequestClose(const DesktopWindow& window) const;

 private:
  bool StartServer();
  bool StartWindowManager();
  bool Fail(std::string why);

  DesktopOptions options_;
  bool ok_ = false;
  std::string error_;
  std::string directory_;  // the cookie file and the window manager's files
  std::string authority_;
  std::string display_;
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
};
