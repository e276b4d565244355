/*
 * Filters the display mode list into a new vector on each call and keeps no state between calls.
 */
#include "frontend/menu_resolutions.h"

#include "shell/directx/directx_lists.h"

namespace {
constexpr uint32_t kModeBits = 16;
}  // namespace

std::vector<MenuResolution> MenuResolutions() {
  std::vector<MenuResolution> sizes;
  if (!Zentrik::DisplayModeList) return sizes;
  uint32_t lastW = 0, lastH = 0;
  for (const Zentrik::DisplayModeRecord& m : *Zentrik::DisplayModeList) {
    // Only neighbours are compared: 640x480, 800x600, 640x480 yields three entries.
    if (m.format.bitCount != kModeBits || (m.width == lastW && m.height == lastH)) continue;
    lastW = m.width, lastH = m.height;
    sizes.push_back({int(m.width), int(m.height)});
  }
  return sizes;
}
