// The world commands: the door operations the animation events share with
// the scripts (see world_commands.h; least forms until doors exist), and the
// scripts' instruction family (doors, objects, zones, pickups, inventory,
// trajectories, cameras). Objects, cameras, trajectories and the game values
// are in world_state_commands.cpp; the doors, zone records, pickups and the
// point map come with their owners, and until then their instructions,
// whose operands the machine has read by its layout, do nothing.
#include "script/world_commands.h"

#include "characters/perso_placement.h"
#include "resources/level/level_data.h"
#include "script/level_script_data.h"
#include "script/script_commands.h"
#include "script/script_lists.h"
#include "script/script_vm.h"

namespace {

// Opcode 100: "DATAS\LEVEL<n>\ZONES\<entry>.DB".
void LoadScriptZoneScene(uint32_t position) {
  const std::string* entry = ScriptListEntry(kZoneFileList, position);
  if (!entry) return;
  ZoneFilePaths[0] = "DATAS\\LEVEL" + std::to_string(ScriptLevelNumber) + "\\ZONES\\" + *entry + ".DB";
  LoadZoneScene(ZoneFilePaths[0]);
}

}  // namespace

void RunWorldCommand(uint32_t opcode, const ScriptOperands& ops) {
  if (RunWorldStateCommand(opcode, ops)) return;
  if (opcode == 81 && IsPersoInZone(ScriptPersoRowOrHero(), int(ops.v[0].word))) ScriptSkip();
  if (opcode == 100) LoadScriptZoneScene(ops.v[0].word);
}

void OpenDoorByName(const char*) {}
void CloseDoorByName(const char*) {}
