// Fuzzes the script machine: the input is a compiled script (.dio), run in
// slot 0 for a few frames beside a small level's lists, variables and once
// flags, with the character rows as start-up leaves them. A fatal error
// (a connective the machine does not know, a script file that is missing)
// ends the input; anything else must leave the machine consistent.
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "resources/mfc_archive.h"
#include "script/level_script_data.h"
#include "script/script_files.h"
#include "script/script_lists.h"
#include "script/script_slots.h"
#include "script/script_vm.h"
#include "shell/frame_state.h"
#include "shell/scheduler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

void ResetMachine() {
  for (int slot = 0; slot < kScriptSlotCount; ++slot) ClearScriptSlot(slot);
  for (int id = 0; id < kScriptListCount; ++id) ScriptIndexListById(ScriptListId(id)) = {"first", "second"};
  ScriptIndexList = {"Fuzz"};
  ScriptVars.assign(8, 0);
  ScriptOnceFlags.assign(4, 0);
  DoorSoundTable.clear();
  KeyWaitPending = LevelChangeRequested = MenuRequestA = 0;
  ScriptLevelNumber = 25;
  ScriptLevelName = "Level25";
  ResetAllPersoRows();
  HeroRow = 0;
  HeroPerso = &PersoTable[0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint32_t> code;
  try {
    code = ReadDioCode(data, size, "fuzz.dio");
  } catch (const ArchiveException&) {
    return 0;
  }
  ResetMachine();
  ScriptSlot& slot = ScriptSlots[0];
  slot.name = "Fuzz";
  slot.code = std::move(code);
  slot.runState = kScriptRunning;
  try {
    for (int frame = 0; frame < 8; ++frame) {
      LapTime = 0.05;
      GereAllScript();
      for (const ScriptSlot& s : ScriptSlots) {
        if (s.runState == kScriptFree && !s.code.empty()) std::abort();  // a stopped slot holds no code
        if (s.runState == kScriptRunning && (s.pc < 0 || size_t(s.pc) > s.code.size() + 2)) std::abort();
      }
    }
  } catch (const std::runtime_error&) {
  }
  FrameTask.Stop();
  ResetTaskLoopForTests();
  ResetMachine();
  return 0;
}
