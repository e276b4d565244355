// Display discovery: the display adapters of the host and the modes each
// one offers. The DirectDraw-style driver and mode lists of the game and the
// launcher's adapter and resolution lists are built from this.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;
  int refreshRate = 0;  // Hz, 0 when unknown
  bool operator==(const DisplayMode&) const = default;
};

struct DisplayAdapter {
  std::string name;         // driver name, e.g. "display" for the primary
  std::string description;  // human-readable
  bool primary = false;
};

class DisplayDiscovery {
 public:
  virtual ~DisplayDiscovery() = default;
  // The adapters, primary first. Never empty: a host without a display
  // reports one primary adapter.
  virtual std::vector<DisplayAdapter> Adapters() = 0;
  // The modes of one adapter (index into Adapters()) as the host lists
  // them; may be empty or hold 0 x 0 entries on headless hosts.
  virtual std::vector<DisplayMode> Modes(int adapter) = 0;
  // The desktop mode of an adapter.
  virtual DisplayMode DesktopMode(int adapter) = 0;
};

}  // namespace platform
