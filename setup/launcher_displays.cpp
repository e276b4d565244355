// Adapter and mode lists. Each adapter found is put first, so index 0 is the
// last one the host reported; modes are kept ascending by area, a mode of
// equal area after those already listed. Every distinct size the host
// reports counts (the game runs its own 16-bit surfaces on any of them), so
// the resolution slider is never empty.
#include "setup/launcher_displays.h"

#include "platform/debug_output.h"
#include "platform/display_discovery.h"
#include "platform/platform.h"
#include "platform/text_encoding.h"

#include <cstdio>
#include <set>
#include <utility>

// Keeps the two lists the window chooses from: the host's adapters and the screen sizes of the
// current adapter. EnumerateAdapters has to run before EnumerateModes, which asks the host about
// the selected adapter and falls back to standard sizes when it gets none. Selecting clamps the
// index and makes the entry current. The pointers handed out lead into the lists and go stale when
// that list is rebuilt.
LauncherAdapterList LauncherAdapters;
LauncherModeList LauncherModes;

bool EnumerateAdapters() {
  FreeAdapters();
  platform::DisplayDiscovery* displays = platform::Get().displays;
  if (!displays) return false;
  // AddAdapter inserts at the front, so the list runs backwards against the host's: hosts A, B, C
  // end up as C, B, A. The host's own index is stored with each entry because the list position
  // can't be used to ask for modes.
  std::vector<platform::DisplayAdapter> host = displays->Adapters();
  for (size_t i = 0; i < host.size(); ++i)
    // The host names adapters in UTF-8; the panel's font draws Windows-1252.
    AddAdapter(platform::Utf8ToWindows1252(host[i].description), host[i].name, static_cast<int>(i));
  LauncherAdapters.current = 0;
  return !LauncherAdapters.entries.empty();
}

void EnumerateModes() {
  FreeModes();
  // Returns null for an empty adapter list, in which case the standard sizes below are used.
  const LauncherListEntry* adapter = SelectAdapter(LauncherAdapters.current);
  platform::DisplayDiscovery* displays = platform::Get().displays;
  std::set<std::pair<int, int>> seen;
  if (adapter && displays) {
    for (const platform::DisplayMode& m : displays->Modes(adapter->adapterIndex)) {
      // Sizes that are not positive are dropped, and so are repeats, as when a host lists one size
      // at several refresh rates.
      if (m.width <= 0 || m.height <= 0 || !seen.insert({m.width, m.height}).second) continue;
      char name[64];
      std::snprintf(name, sizeof name, "%dx%dx%d", m.width, m.height, 16);
      InsertMode(name, m.width, m.height);
    }
  }
  if (LauncherModes.entries.empty()) {
    if (platform::Get().debug)
      platform::Get().debug->Write("The display reports no modes; offering the standard sizes.\n");
    for (const auto& size : kFallbackModes) {
      char name[64];
      std::snprintf(name, sizeof name, "%dx%dx%d", size[0], size[1], 16);
      InsertMode(name, size[0], size[1]);
    }
  }
  LauncherModes.current = 0;
}

void ReleaseDirectDraw() {}

void AddAdapter(const std::string& displayName, const std::string& driverName, int adapterIndex) {
  LauncherListEntry e;
  e.displayName = displayName.substr(0, 255);
  e.driverName = driverName.substr(0, 255);
  e.adapterIndex = adapterIndex;
  LauncherAdapters.entries.insert(LauncherAdapters.entries.begin(), std::move(e));
}

void InsertMode(const std::string& name, int width, int height) {
  LauncherListEntry e;
  e.width = width;
  e.height = height;
  e.displayName = name;
  // Widened before multiplying, so that large sizes can't overflow an int.
  long long area = static_cast<long long>(width) * height;
  auto it = LauncherModes.entries.begin();
  while (it != LauncherModes.entries.end() && static_cast<long long>(it->width) * it->height <= area) ++it;
  LauncherModes.entries.insert(it, std::move(e));
}

const LauncherListEntry* SelectAdapter(int index) {
  auto& list = LauncherAdapters;
  if (list.entries.empty()) return nullptr;
  int last = static_cast<int>(list.entries.size()) - 1;
  // Index -1 becomes 0, and with three adapters index 3 becomes 2.
  list.current = index < 0 ? 0 : (index > last ? last : index);
  return &list.entries[static_cast<size_t>(list.current)];
}

const LauncherListEntry* SelectMode(int index) {
  auto& list = LauncherModes;
  if (list.entries.empty()) return nullptr;
  int last = static_cast<int>(list.entries.size()) - 1;
  if (index > last) index = last;
  if (index < 0) index = 0;
  list.current = index;
  return &list.entries[static_cast<size_t>(index)];
}

int IndexOfMode(int width, int height) {
  for (size_t i = 0; i < LauncherModes.entries.size(); ++i)
    if (LauncherModes.entries[i].width == width && LauncherModes.entries[i].height == height)
      return static_cast<int>(i);
  // An unknown size falls back to the first entry, the one with the smallest area, so callers
  // can't tell it from a real match.
  return 0;
}

// Null is returned only when there are no adapters; an unknown name yields the front entry.
const LauncherListEntry* FindAdapterByDriverName(const std::string& name) {
  for (const LauncherListEntry& e : LauncherAdapters.entries)
    if (e.driverName == name) return &e;
  return LauncherAdapters.entries.empty() ? nullptr : &LauncherAdapters.entries.front();
}

void FreeAdapters() {
  LauncherAdapters.entries.clear();
  LauncherAdapters.current = 0;
}

void FreeModes() {
  LauncherModes.entries.clear();
  LauncherModes.current = 0;
}
