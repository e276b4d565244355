// What the scripts of a level share beside the lists: the variables, the
// once flags, the door sound table, the level's number and name, the
// temporary-file names, and the requests the scripts leave for the game
// frame task and the Escape key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sized from the .cfg and zeroed at every level start; the arithmetic on
// them wraps around in 32 bits.
extern std::vector<int32_t> ScriptVars;
extern std::vector<uint8_t> ScriptOnceFlags;

// The doors' sound kinds the scripts set (0 the normal sounds, 15 the
// second set). The .cfg gives the capacity the level expects; more entries
// than that are kept all the same.
struct DoorSoundEntry {
  int32_t door = 0;
  int32_t kind = 0;
};
extern std::vector<DoorSoundEntry> DoorSoundTable;
extern uint32_t DoorSoundCapacity;
// The door's entry gets the kind; a door without one gets a new entry, also
// past the capacity (or in a level whose .cfg gave none).
void SetDoorSound(int32_t door, int32_t kind);

// The names of the levels' temporary files, by level number. Nothing
// writes such files; the shutdown deletes any that exist.
inline constexpr int kTempFileCount = 32;
struct TempFileEntry {
  int32_t used = 0;
  std::string name;
};
extern TempFileEntry TempFileTable[kTempFileCount];

// The level whose scripts run and its name, "Level" and the number.
extern uint8_t ScriptLevelNumber;
extern std::string ScriptLevelName;

// A script's request for another level; the frame task answers it with
// ChangeLevel.
extern uint8_t RequestedLevel;
extern int LevelChangeRequested;
// Set while skippable waits may run: Escape then releases them instead of
// opening the menus.
extern int KeyWaitPending;
// 1: the animation events' sounds play in 2D at full volume.
extern int AnimSounds2D;
// The zone-scene paths the script commands build; the level-state reset
// empties them.
extern std::string ZoneFilePaths[2];
