// The drive table of Linux: the folder KVX_DISC_ROOT names (when set), then
// every mounted ISO 9660 or UDF file system, as optical drives.
#pragma once

#include "platform/drive_table.h"

namespace platform::posix {

class MountedDrives final : public DriveTable {
 public:
  std::vector<DriveEntry> Drives() override;
};

}  // namespace platform::posix
