// Storage of the level-wide script data; see level_script_data.h.
#include "script/level_script_data.h"

std::vector<int32_t> ScriptVars;
std::vector<uint8_t> ScriptOnceFlags;
std::vector<DoorSoundEntry> DoorSoundTable;
uint32_t DoorSoundCapacity = 0;
TempFileEntry TempFileTable[kTempFileCount];
static_assert(std::size(TempFileTable) == 32);
uint8_t ScriptLevelNumber = 0;
std::string ScriptLevelName;
uint8_t RequestedLevel = 0;
int LevelChangeRequested = 0;
int KeyWaitPending = 0;
int AnimSounds2D = 0;
std::string ZoneFilePaths[2];

// The linear search keeps at most one entry per door: with {7, 0} stored, SetDoorSound(7, 15)
// rewrites that entry in place, so the push_back below is reached only for a door not yet listed.
void SetDoorSound(int32_t door, int32_t kind) {
  for (DoorSoundEntry& e : DoorSoundTable) {
    if (e.door == door) {
      e.kind = kind;
      return;
    }
  }
  DoorSoundTable.push_back({door, kind});
}
