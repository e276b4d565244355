// Moving the game between the menus, the movies and play.
#include "shell/game/game_flow.h"

#include "characters/hero_aim_recenter.h"
#include "characters/perso_services.h"
#include "fx/fx_managers.h"
#include "frontend/loading_screen.h"
#include "frontend/menus.h"
#include "hud/hud_services.h"
#include "hud/text_manager.h"
#include "media/game/sound_manager.h"
#include "render/render_services.h"
#include "resources/level/definition_tables.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "script/level_scripts.h"
#include "shell/config_file.h"
#include "shell/debug_stream.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_keys.h"
#include "shell/game/game_window.h"
#include "shell/frame_state.h"
#include "view/camera_setup.h"
#include "view/monitors.h"
#include "view/view_services.h"
#include "view/display_setup.h"
#include "view/gamma_ramp.h"
#include "weapons/world_objects.h"
#include "weapons/object_actions.h"

namespace {
// Switches FrameTask between play and the menus, and brings a level up from its number to the
// first tick. Starting a game and resuming one both end in InstallGameFrameTask; they differ in
// that one loads everything while the other restores what HandOverToMenus saved. The configured
// resolution is compared with the current screen size on both routes, and adopting it makes the
// next comparison come out equal.
bool g_levelLoaded = false;
constexpr double kFrameTaskPeriod = 0.005;
constexpr int kFrameTaskPriority = 1000;

bool ResolutionChanged() {
  return ConfigSettings.resolutionWidth != ScreenWidth ||
         ConfigSettings.resolutionHeight != ScreenHeight;
}

void ApplyConfiguredGamma() {
  SetGamma(ConfigSettings.gammaRed, ConfigSettings.gammaGreen, ConfigSettings.gammaBlue);
}
}  // namespace

// Stays true once a first level has finished loading, also while the menus are open.
bool GameInProgress() { return g_levelLoaded; }

void StartNewGame() {
  MenuRequestEsc = 0;
  DestroyMenus();
  // Set before LoadLevel, which reads the level number from this global.
  CurrentLevel = kFirstLevel;
  LoadLevel();
  // Installed only after the load, so the first tick finds LevelStartFrame raised.
  InstallGameFrameTask();
  TextManagerInstance.HideAll();
}

void ResumeGame() {
  DestroyMenus();
  LapTime = SavedLapTime;
  // The hand-over left level 0, so a saved level above 0 triggers the retune and a saved 0 does
  // nothing.
  SetSlowMotionLevel(SavedSlowMotionLevel);
  RestoreDisplaySettings();
  GameSoundManager.ResumeAll();
  InstallGameFrameTask();
}

void InstallGameFrameTask() {
  // Bound anew each time, since the menus and the loading screen put their own frames into the
  // same task.
  FrameTask.tickCallback.Bind(&GameFrameTask);
  FrameTask.priority = kFrameTaskPriority;
  FrameTask.period = kFrameTaskPeriod;
  FrameTask.Start();
  BindGameKeyDownHandler();
}

void StopGameFrameTask() { FrameTask.Stop(); }

void RestoreDisplaySettings() {
  ApplyConfiguredGamma();
  if (ResolutionChanged()) {
    ScreenWidth = ConfigSettings.resolutionWidth;
    ScreenHeight = ConfigSettings.resolutionHeight;
    // The new display starts without textures: they are read again from
    // the archives (restoring surfaces that were released finds nothing).
    ReloadAllTextures(0);
  }
}

void LoadLevel() {
  SetDifficultyDamageScale(Difficulty);
  if (ResolutionChanged()) {
    ScreenWidth = ConfigSettings.resolutionWidth;
    ScreenHeight = ConfigSettings.resolutionHeight;
    ClearGameWindow(OpaqueBlack);
    FlipGameWindow();
    // Textures are released before the display is set up again and restored after it; the device
    // states follow last.
    ReleaseDeviceTextures();
    InitDisplay();
    ClearGameWindow(OpaqueBlack);
    FlipGameWindow();
    RestoreModelTextures(0);
    GlobalMaterialStates.InitDeviceStates();
  }
  // Opened after any display change, so the loading screen is drawn at the new size.
  OpenLoadingScreen(0);
  ApplyConfiguredGamma();
  SetLoadingProgress(0);
  LoadLevelData(CurrentLevel, 0, 50);
  SetLoadingProgress(50);
  InitAllObjAnims(CurrentLevel);
  SetLoadingProgress(60);
  InitObjActions();
  SetLoadingProgress(70);
  SetupHeroForLevel();
  SetLoadingProgress(80);
  InitLevelScripts(CurrentLevel);
  InitAllTraject();
  InitLevelTrajects(CurrentLevel);
  ClearMonitors();
  InitAllCameras();
  SetLoadingProgress(85);
  ResetMainMonitor();
  SetLoadingProgress(90);
  CreateFXLists(CurrentLevel);
  InitHudInterfaces(CurrentLevel);
  SetLoadingProgress(100);
  CloseLoadingScreen();
  // Makes the next GameFrameTask restart the game clock and skip presenting, so the loading time
  // is not played as game time.
  LevelStartFrame = 1;
  g_levelLoaded = true;
  // The hero may be absent after a load; only the log line depends on it.
  if (HeroPerso) {
    Vec3 hero;
    GetWorldPosition(&hero, &HeroPerso->model.frame);
    DebugStream << "Level " << int(CurrentLevel) << " loaded: " << LevelRenderObject.nodes.size() << " objects, hero at ("
                << hero.x << ", " << hero.y << ", " << hero.z << ")\n";
  }
}

void SetupHeroForLevel() {
  HeroSetup();
  ResetPlayState();
}

void UpdateSoundListener() {
  float position[3], direction[3];
  // Sound is heard from the main camera, not from the hero's position.
  GetMainCameraPose(position, direction);
  GameSoundManager.SetListener(position, direction);
}
