/*
 * Declares the discovery class that answers adapter, mode and desktop mode queries from SDL's
 * displays.
 */
#pragma once

#include "platform/display_discovery.h"

namespace platform::sdl {

class SdlDisplayDiscovery final : public DisplayDiscovery {
 public:
  std::vector<DisplayAdapter> Adapters() override;
  std::vector<DisplayMode> Modes(int adapter) override;
  DisplayMode DesktopMode(int adapter) override;
};

}  // namespace platform::sdl
