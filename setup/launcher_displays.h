// The display adapters and the screen sizes the launcher offers, taken from
// the platform's display discovery.
#pragma once

#include <string>
#include <vector>

struct LauncherListEntry {
  int width = 0;            // modes only
  int height = 0;
  int adapterIndex = -1;    // adapters: index in the host's adapter list
  std::string displayName;  // adapters: description; modes: "640x480x16"
  std::string driverName;   // adapters only: the Device setting's value
};

struct LauncherAdapterList {
  std::vector<LauncherListEntry> entries;  // newest first
  int current = 0;
};

struct LauncherModeList {
  std::vector<LauncherListEntry> entries;  // ascending by area
  int current = 0;
};

extern LauncherAdapterList LauncherAdapters;
extern LauncherModeList LauncherModes;

// The sizes offered when the host reports none for an adapter.
constexpr int kFallbackModes[][2] = {{640, 480}, {800, 600}, {1024, 768}};

// Fills the adapter list; current adapter = 0. False when the host has
// no adapter at all.
bool EnumerateAdapters();
// Rebuilds the mode list for the current adapter; current mode = 0.
void EnumerateModes();
// Nothing is held between enumerations; kept for the order of calls.
void ReleaseDirectDraw();

void AddAdapter(const std::string& displayName, const std::string& driverName, int adapterIndex);
void InsertMode(const std::string& name, int width, int height);
// Clamped to the list; becomes the current one. Null for an empty list.
const LauncherListEntry* SelectAdapter(int index);
const LauncherListEntry* SelectMode(int index);
// Index of the first mode of that size; 0 when none.
int IndexOfMode(int width, int height);
// The first adapter whose driver name is `name` exactly, else the first one.
const LauncherListEntry* FindAdapterByDriverName(const std::string& name);
void FreeAdapters();
void FreeModes();
