// The world commands: the door operations the animation events share with
// the scripts (see world_commands.h), and the scripts' instruction family
// (doors, objects, zones, pickups, inventory, trajectories, cameras). The
// doors are here; objects, cameras, trajectories, the inventory and the game
// values in world_state_commands.cpp; loading a zone scene (100) and the
// zone test (81) here too.
#include "script/world_commands.h"

#include "characters/perso_placement.h"
#include "resources/level/level_data.h"
#include "script/level_script_data.h"
#include "script/script_commands.h"
#include "script/script_lists.h"
#include "script/script_vm.h"
#include "weapons/object_actions.h"

namespace {

// Opcode 100: "DATAS\LEVEL<n>\ZONES\<entry>.DB".
void LoadScriptZoneScene(uint32_t position) {
  const std::string* entry = ScriptListEntry(kZoneFileList, position);
  if (!entry) return;
  ZoneFilePaths[0] = "DATAS\\LEVEL" + std::to_string(ScriptLevelNumber) + "\\ZONES\\" + *entry + ".DB";
  LoadZoneScene(ZoneFilePaths[0]);
}

// The level's door named by the object list entry; -1 when none.
int ScriptDoor(uint32_t position) {
  const std::string* entry = ScriptListEntry(kObjectList, position);
  return entry ? FindObjActionByName(*entry) : -1;
}

void SetDoorBlocked(int door, int32_t blocked) {
  if (door >= 0 && door < ObjActionCount) ObjActionTable[door].blocked = blocked;
}

// Opcodes 94 to 99, 106, 107 and 129; false for any other.
bool RunDoorCommand(uint32_t opcode, const ScriptOperands& ops) {
  const int door = ScriptDoor(ops.v[0].word);
  switch (opcode) {
    case 94: OpenObjAction(-1, door, 1); return true;
    case 95: CloseObjAction(door, 1); return true;
    case 96: LockObjAction(door); return true;
    case 97: SetObjActionPartialLock(door); return true;
    case 98: SetObjActionFireLock(door); return true;
    case 99: UnlockObjAction(door); return true;
    case 106: SetDoorBlocked(door, 1); return true;
    case 107: SetDoorBlocked(door, 0); return true;
    case 129:
      if (door >= 0) SetDoorSound(door, int32_t(ops.v[1].word));
      return true;
    default: return false;
  }
}

}  // namespace

void RunWorldCommand(uint32_t opcode, const ScriptOperands& ops) {
  if (RunDoorCommand(opcode, ops)) return;
  if (RunWorldStateCommand(opcode, ops)) return;
  if (opcode == 81 && IsPersoInZone(ScriptPersoRowOrHero(), int(ops.v[0].word))) ScriptSkip();
  if (opcode == 100) LoadScriptZoneScene(ops.v[0].word);
}

void OpenDoorByName(const char* name) {
  if (name) OpenObjAction(-1, FindObjActionByName(name), 1);
}

void CloseDoorByName(const char* name) {
  if (name) CloseObjAction(FindObjActionByName(name), 1);
}
