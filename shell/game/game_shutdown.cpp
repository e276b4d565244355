// GameShutdown: the closing pictures, the releases of every subsystem in
// their fixed order, Config.ini written back, the cursor shown and the
// single-instance lock given up. After a failed start-up only what was
// built is given back, and no step lets an exception out; settings that
// could not be saved end the exit in the error box.
#include "shell/game/game_startup.h"

#include "characters/perso_services.h"
#include "fx/fx_managers.h"
#include "frontend/menus.h"
#include "frontend/picture_screens.h"
#include "frontend/screen_frame.h"
#include "hud/hud_services.h"
#include "hud/text_manager.h"
#include "media/game/sound_manager.h"
#include "platform/dialogs.h"
#include "platform/input_file.h"
#include "platform/instance_lock.h"
#include "platform/platform.h"
#include "render/render_services.h"
#include "resources/archive_manager.h"
#include "resources/level/definition_tables.h"
#include "resources/level/level_data.h"
#include "resources/level/obj_anims.h"
#include "script/level_scripts.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/debug_stream.h"
#include "shell/fatal_error.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/display_startup.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_managers.h"
#include "shell/game/main_camera_notes.h"
#include "shell/game/game_window.h"
#include "shell/frame_state.h"
#include "shell/input/joystick.h"
#include "view/view_services.h"
#include "view/gamma_ramp.h"
#include "view/screen_services.h"
#include "weapons/world_objects.h"
#include "weapons/destructible_objects.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {
constexpr double kMaxPictureFrameTime = 0.5;

template <class F>
void Safely(const char* step, F f) {
  try {
    f();
  } catch (const std::exception& e) {
    DebugStream << "Shutdown step " << step << " failed: " << e.what() << '\n';
  } catch (...) {
    DebugStream << "Shutdown step " << step << " failed\n";
  }
}

// The closing picture slides in and stays its five seconds; the loop
// handles the window's events too. Without a device there is nothing to
// show.
void ShowClosingPictures() {
  if (!ScreenFrameDeviceReady()) return;
  PictureScreens pictures;
  pictures.Start(1);
  ScreenFrameClock clock;
  clock.Start();
  int presented = 0;
  for (int done = 0; !done && !clock.Stalled();) {
    if (PumpScreenFrameEvents()) break;
    LapTime = std::min(clock.Lap(), kMaxPictureFrameTime);
    BeginScreenFrame();
    done = pictures.Step(1);
    EndScreenFrame();
    ++presented;
  }
  DebugStream << "Closing picture: " << presented << " frames presented\n";
}

// Config.ini written back, unless it already holds these settings (a player
// may have made it read-only as it suits him); the reason in `error` when
// it cannot be written.
void SaveSettings(std::string* error) {
  std::string old;
  if (platform::ReadInputFile(kConfigFileName, old) && old == FormatGameConfig()) return;
  WriteConfigFile(kConfigFileName, error);
}

void ReleaseSubsystems() {
  StartupProgress& built = GameStartupProgress;
  if (built.soundStarted) Safely("SoundManager::Shutdown", [] { GameSoundManager.Shutdown(); });
  if (built.managersBuilt) {
    Safely("ResetLevelState", ResetLevelState);
    Safely("UnloadLevelData", UnloadLevelData);
    Safely("ReleaseAllTrajects", ReleaseAllTrajects);
    Safely("ReleaseObjAnims", ReleaseObjAnims);
    Safely("ClearFlaggedObjectNames", ClearFlaggedObjectNames);
    Safely("ReleaseAllPersos", ReleaseAllPersos);
    Safely("ReleaseBullets", ReleaseBullets);
    Safely("ExitFXSystem", ExitFXSystem);
    Safely("ReleaseHudInterfaces", ReleaseHudInterfaces);
    Safely("ReleaseItems", ReleaseItems);
    Safely("ReleaseWeapons", ReleaseWeapons);
    Safely("ReleaseAllAnimationSlots", ReleaseAllAnimationSlots);
    Safely("ReleaseAllModelSlots", ReleaseAllModelSlots);
    Safely("DeleteTempFiles", DeleteTempFiles);
  }
  if (built.gammaSet) Safely("RestoreGammaRamp", RestoreGammaRamp);
  if (built.joystickStarted) Safely("ReleaseJoystick", ReleaseJoystick);
  if (built.managersBuilt) Safely("ReleaseSaveThumbnail", ReleaseSaveThumbnail);
  if (built.textsStarted) Safely("TextManager::Shutdown", [] { TextManagerInstance.Shutdown(); });
  if (built.managersBuilt) {
    Safely("ArchiveManager::CloseAll", [] { TheArchiveManager().CloseAll(); });
    Safely("ReleaseGameManagers", ReleaseGameManagers);
  }
}
}  // namespace

void GameShutdown(Framework*) {
  StartupProgress& built = GameStartupProgress;
  DebugStream << "Frames presented: " << PresentedFrameCount << ", game frames: " << FrameNumber << '\n';
  if (GameInProgress()) {
    DebugStream << DescribeMainCamera() << '\n';
    char line[160];
    // Where each animated scene object stands in its animation, so a run's
    // output tells how far the objects in sight have played.
    for (int row = 0; row < ObjAnimCount && row < kObjAnimCount; ++row) {
      if (!ObjAnimTable[row].inUse) continue;
      std::snprintf(line, sizeof line, "Animated object %s at frame %.2f\n", ObjAnimTable[row].fileName.c_str(),
                    ObjAnimTable[row].frame);
      DebugStream << line;
    }
  }
  if (built.displayOpened) Safely("closing pictures", ShowClosingPictures);
  Safely("DestroyMenus", DestroyMenus);
  ReleaseSubsystems();
  // Settings that could not be read (an unreadable Config.ini) are not
  // written over the file. Settings that cannot be saved are told to the
  // player once the rest of the exit is done.
  std::string configError;
  if (built.configLoaded) Safely("WriteConfigFile", [&configError] { SaveSettings(&configError); });
  // The window gives up its display objects now, while everything they
  // belong to still exists.
  if (built.displayAttempted) Safely("CloseGameDisplay", Zentrik::CloseGameDisplay);
  Safely("ShowCursor", [] { platform::Get().dialogs->ShowCursor(true); });
  if (built.lockHeld) {
    Safely("single-instance lock", [] { platform::Get().instanceLock->Release(); });
    built.lockHeld = false;
  }
  built = StartupProgress();
  if (!configError.empty()) RaiseGameError(0, "The settings could not be saved: " + configError);
}
