// The doors' sounds; see door_sounds.h.
#include "weapons/door_sounds.h"

#include "media/game/sound_manager.h"
#include "script/level_script_data.h"
#include "weapons/object_actions.h"

#include <iterator>

namespace {
// Turns a door and an event into a sound name and plays it at the door's position. The door's kind
// selects a column of the name table and the DoorSound value selects the row; a door without a
// usable kind gets a null name and stays silent.
constexpr int kNormalSounds = 0;
constexpr int kSlidingSounds = 15;
constexpr int kFullVolume = 100;

// By DoorSound, the kind-0 name then the kind-15 name.
constexpr const char* kDoorSoundNames[][2] = {
    {"doors/OPENABLE_OUVDEBU_01_PORTE_01", "doors/OPENABLE_OUVDEBU_09_PORTE_09"},
    {"doors/OPENABLE_OUVFIN_01_PORTE_01", "doors/OPENABLE_OUVFIN_07_PORTSILD_07"},
    {"doors/OPENABLE_FERMDEBU_01_PORTE_01", "doors/OPENABLE_FERMDEBU_11_PORTSILD_11"},
    {"doors/OPENABLE_FERMFIN_01_PORTE_01", "doors/OPENABLE_OUVFIN_07_PORTSILD_07"},
    {"doors/PARTIELLOCK_BOIS_02_PORTE_1", "doors/OPENABLE_OUVFIN_07_PORTSILD_07"},
    {"doors/FIRELOCK_BOIS_01_PORTE_1", "doors/OPENABLE_OUVFIN_07_PORTSILD_07"},
};
// The enum value indexes the table directly, so a new DoorSound needs its row at the same place;
// this checks the count, not the order.
static_assert(std::size(kDoorSoundNames) == static_cast<size_t>(DoorSound::kFireLock) + 1);

int DoorSoundKind(int door) {
  for (const DoorSoundEntry& e : DoorSoundTable)
    if (e.door == door) return e.kind;
  return -1;
}
}  // namespace

const char* DoorSoundName(int door, DoorSound sound) {
  const int kind = DoorSoundKind(door);
  // For example, kind 15 with kCloseStart reads row 2, column 1, the FERMDEBU_11 name.
  const int column = kind == kNormalSounds ? 0 : kind == kSlidingSounds ? 1 : -1;
  if (column < 0) return nullptr;
  return kDoorSoundNames[static_cast<int>(sound)][column];
}

void PlayDoorSound(int door, DoorSound sound) {
  if (door < 0 || door >= ObjActionCount) return;
  if (const char* name = DoorSoundName(door, sound))
    GameSoundManager.PlaySound3D(name, kFullVolume, ObjActionTable[door].position, 1);
}
