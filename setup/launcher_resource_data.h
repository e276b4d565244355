// The table of the launcher's embedded resources, generated at build time
// (setup/resgen). Bitmaps are run-length coded: count-1, blue, green, red.
#pragma once

#include <cstddef>

enum class LauncherResourceKind { Bitmap, Text };

struct LauncherResourceRecord {
  int id;
  LauncherResourceKind kind;
  int width;
  int height;
  const char* data;
  size_t size;
};

extern const LauncherResourceRecord kLauncherResourceRecords[];
extern const size_t kLauncherResourceRecordCount;
