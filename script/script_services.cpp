// The script services the shell needs. The script machine comes with the
// script system; until then no script runs. The level change is a fixed
// sequence of other subsystems' steps and is built here already.
#include "script/script_services.h"

#include "fx/fx_managers.h"
#include "hud/hud_services.h"
#include "media/game/sound_manager.h"
#include "resources/level/level_data.h"
#include "shell/frame_state.h"
#include "frontend/loading_screen.h"
#include "view/view_services.h"
#include "resources/level/definition_tables.h"
#include "weapons/world_objects.h"

ScriptEntityRecord ScriptEntityRecords[kScriptEntityCount];
static_assert(std::size(ScriptEntityRecords) == 10);
int32_t GameVars[kGameVarCount] = {};

int RequestedLevel = 0;
int MenuReturnValue = 0;
int KeyWaitFlag = 0;
std::string ZoneFilePaths[2];
std::vector<std::string> TrajectIndexList;

void GereAllScript() {}

void ChangeLevel() {
  CurrentLevel = static_cast<uint8_t>(RequestedLevel);
  GameSoundManager.StopAllChannels();
  ResetLevelState();
  OpenLoadingScreen(0);
  LoadLevelData(CurrentLevel, 0, 50);
  InitAllObjAnims(CurrentLevel);
  SetLoadingProgress(60);
  InitObjActions();
  SetLoadingProgress(70);
  InitLevelScripts(CurrentLevel);
  SetLoadingProgress(80);
  InitAllTraject();
  InitLevelTrajects(CurrentLevel);
  SetLoadingProgress(90);
  ClearMonitors();
  InitAllCameras();
  ResetMainMonitor();
  CreateFXLists(CurrentLevel);
  InitHudInterfaces(CurrentLevel);
  SetLoadingProgress(100);
  CloseLoadingScreen();
  LevelStartFrame = 1;
  LevelChangeRequest = 0;
  if (CurrentLevel == 13) ClearLoadedBullets();
}

void InitLevelScripts(int) {}
void ReleaseKeyWaitScripts() { KeyWaitFlag = 0; }
void DeleteSniperControl() {}
void StopSniperMode() {}
void FreeDoorSoundTable() {}
void DeleteTempFiles() {}
