// The level start of the scripts, the scripted level change and the
// temporary-file names; see level_scripts.h.
#include "script/level_scripts.h"

#include "frontend/loading_screen.h"
#include "fx/fx_managers.h"
#include "hud/hud_services.h"
#include "media/game/sound_manager.h"
#include "platform/ascii.h"
#include "platform/path_resolver.h"
#include "resources/data_file.h"
#include "resources/level/level_data.h"
#include "resources/level/obj_anims.h"
#include "resources/level/trajectories.h"
#include "resources/level/weapon_defs.h"
#include "script/level_script_data.h"
#include "script/level_script_files.h"
#include "script/script_lists.h"
#include "script/script_slots.h"
#include "shell/debug_stream.h"
#include "shell/fatal_error.h"
#include "shell/frame_state.h"
#include "view/camera_setup.h"
#include "view/monitors.h"
#include "weapons/object_actions.h"
#include "weapons/world_objects.h"

#include <cstdio>

namespace {

constexpr int kNoMainText = 1700006;
// The level whose hero weapons start unloaded.
constexpr int kUnloadedWeaponsLevel = 13;

}  // namespace

void InitLevelScripts(int level) {
  // The reset goes first: StartLevelScripts records this level's temporary name, which a later
  // reset would wipe.
  ResetTempFileTable();
  ScriptLevelNumber = uint8_t(level);
  StartLevelScripts();
}

void ResetTempFileTable() {
  LevelChangeRequested = 0;
  AnimSounds2D = 0;
  for (TempFileEntry& e : TempFileTable) e = TempFileEntry();
}

void StartLevelScripts() {
  // The slots are emptied before the lists are read again, because script code refers to names by
  // list position and the old positions mean nothing in the new lists.
  for (int slot = 0; slot < kScriptSlotCount; ++slot) ClearScriptSlot(slot);
  // Set before LoadScriptIndexLists, which builds its paths from this name.
  ScriptLevelName = "Level" + std::to_string(ScriptLevelNumber);
  // The table holds levels 0 to 31; a higher level records no name.
  if (ScriptLevelNumber < kTempFileCount) {
    // Level 5, for example, fills entry 5 with "~Level5.di~".
    TempFileEntry& temp = TempFileTable[ScriptLevelNumber];
    temp.used = 1;
    temp.name = "~" + ScriptLevelName + ".di~";
  }
  LoadScriptIndexLists();
  for (const std::string& entry : ScriptIndexList) {
    // The list's own spelling of the name goes on to the slot search and the loader, and the
    // return below ends the search at the first match.
    if (!EqualsNoCaseAscii(entry, "Main")) continue;
    const int slot = FindSlotForScript(entry);
    LoadScriptIntoSlot(ScriptLevelName, entry, slot);
    DebugStream << ScriptLevelName << ": script " << entry << " started in slot " << slot << "\n";
    return;
  }
  RaiseGameError(kNoMainText, nullptr);
}

void ChangeLevel() {
  ScriptLevelNumber = RequestedLevel;
  // Both numbers change before anything loads; StartLevelScripts takes no argument and reads
  // ScriptLevelNumber.
  CurrentLevel = ScriptLevelNumber;
  const int level = ScriptLevelNumber;
  GameSoundManager.StopChannelsByKind(0);
  ResetLevelState();
  OpenLoadingScreen(0);
  LoadLevelData(level, 0, 50);
  InitAllObjAnims(level);
  SetLoadingProgress(60);
  InitObjActions();
  SetLoadingProgress(70);
  ResetAllObjActions();
  // The number is already set, so this skips InitLevelScripts and with it that function's reset of
  // the temporary names.
  StartLevelScripts();
  SetLoadingProgress(80);
  InitAllTraject();
  InitLevelTrajects(level);
  SetLoadingProgress(90);
  InitAllCameras();
  ResetMainMonitor();
  CreateFXLists(level);
  InitHudInterfaces(level);
  SetLoadingProgress(100);
  CloseLoadingScreen();
  LevelStartFrame = 1;
  // Cleared only after the loading, so a request raised by one of the steps above is dropped
  // together with the one just answered.
  LevelChangeRequested = 0;
  if (level == kUnloadedWeaponsLevel) ClearLoadedBullets();
}

void FreeDoorSoundTable() {
  // Swapping with an empty temporary gives the storage back, where clear() could keep the vector's
  // allocation.
  std::vector<DoorSoundEntry>().swap(DoorSoundTable);
  DoorSoundCapacity = 0;
}

void DeleteTempFiles() {
  for (const TempFileEntry& e : TempFileTable) {
    // An empty name marks a free entry; the used field is not consulted.
    if (e.name.empty() || GetDataFileSize(e.name) == 0) continue;
    // std::remove needs the host's path, not the game's. Its result is ignored, so one failed
    // deletion does not stop the rest.
    if (std::optional<std::string> host = platform::ResolveGamePath(e.name)) std::remove(host->c_str());
  }
}
