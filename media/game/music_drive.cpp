// The disc lookup over the platform's drive table.
#include "media/game/music_drive.h"

#include "platform/drive_table.h"
#include "platform/platform.h"

namespace {
// Looks the disc up afresh on each call by probing drives for one marker file.
constexpr const char* kDiscMarker = "Datas\\Musics\\01.mp3";
}

std::string FindMusicDrive() {
  platform::DriveTable* table = platform::Get().drives;
  if (!table) return "";
  for (const platform::DriveEntry& drive : table->Drives()) {
    // The kind is tested first, so other drives are not probed.
    if (drive.kind == platform::DriveKind::kOptical && platform::FileExistsBelow(drive.root, kDiscMarker))
      return drive.root;
  }
  return "";
}
