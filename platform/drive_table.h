// The drives the game looks at for its disc: where a disc's root is and
// what kind of drive holds it. On Linux the optical drives are the mounted
// ISO 9660 and UDF file systems, and KVX_DISC_ROOT can name a folder that
// stands for the disc (an image mounted elsewhere, a copy).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class DriveKind { kRemovable, kFixed, kOptical, kNetwork, kRam };

struct DriveEntry {
  std::string root;  // ends with '/'
  DriveKind kind = DriveKind::kFixed;
};

class DriveTable {
 public:
  virtual ~DriveTable() = default;
  // In the order they are tried.
  virtual std::vector<DriveEntry> Drives() = 0;
};

// The drives of a mount table in /proc/self/mounts form: the optical file
// systems (iso9660, udf), mount points unescaped, roots ending with '/'.
std::vector<DriveEntry> OpticalDrivesOfMountTable(std::string_view mounts);

// True when `relative` ('/' or '\' separated) names a regular file below
// `root`, each component matched without regard to ASCII case.
bool FileExistsBelow(const std::string& root, std::string_view relative);

}  // namespace platform
