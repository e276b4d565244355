// GameStartup: brings the game up in its fixed order behind the loading
// screen and starts the publisher logo movie; from there everything runs as
// scheduler tasks.
#include "shell/game/game_startup.h"

#include "characters/perso.h"
#include "characters/perso_flags.h"
#include "characters/perso_record.h"
#include "characters/perso_types.h"
#include "fx/fx_managers.h"
#include "frontend/loading_screen.h"
#include "frontend/option_handlers.h"
#include "hud/hud_services.h"
#include "hud/text_manager.h"
#include "media/game/movie_task.h"
#include "media/game/sound_manager.h"
#include "platform/dialogs.h"
#include "platform/instance_lock.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "render/render_services.h"
#include "resources/archive_manager.h"
#include "resources/level/definition_tables.h"
#include "script/script_services.h"
#include "shell/config_file.h"
#include "shell/directx/display_startup.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_hooks.h"
#include "shell/game/game_managers.h"
#include "shell/input/joystick.h"
#include "shell/input/window_input.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"
#include "view/debug_overlays.h"
#include "view/display_setup.h"
#include "view/gamma_ramp.h"
#include "view/screen_services.h"
#include "weapons/def_lists.h"

#include <fstream>

// Brings up hooks, managers, settings, display, archives, definitions, the hero and sound in one
// fixed sequence, then hands over to the logo movie. Steps that shutdown must undo set a flag in
// GameStartupProgress, mostly just after they succeed, so an exit halfway through releases only
// what was reached. Archives are registered in two batches: those for language, menus, sound and
// books as soon as the settings are read and the display is open, the rest behind the loading
// screen.
StartupProgress GameStartupProgress;

namespace {
// The game's title (the name of the game window and its class).
constexpr const char* kGameTitle = "KVX";

void RegisterArchive(const char* name, const std::string& archive, const std::string& index) {
  TheArchiveManager().AddArchive(name, archive, index);
}

// Needs ScreenWidth and ScreenHeight, so it runs after the settings are read. At 640 by 480 the
// centre is 320, 240 and the clip rectangle ends at 639, 479, the last pixel of each axis.
void SetStartupProjection() {
  ViewProjection view;
  view.SetNear(2.0f);
  view.SetFar(1000.0f);
  FrameSetPosition(&view.viewFrame, WorldFrame(), Vec3{0.0f, 20.0f, -450.0f});
  FrameSetOrientation(&view.viewFrame, WorldFrame(), Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
  view.SetCentre(ScreenWidth * 0.5f, ScreenHeight * 0.5f);
  ScreenRect clip;
  view.SetClipRect(*ScreenRectSet(&clip, 0, 0, ScreenWidth - 1, ScreenHeight - 1));
  GlobalMaterialStates.SetProjectionFromView(view);
}

// The progress numbers are fixed marks, not measurements, so a new step needs a mark that keeps
// them from falling. The archives are registered before the definitions and the hero are loaded.
void LoadBehindLoadingScreen() {
  OpenLoadingScreen(1);
  SetLoadingProgress(0);
  RegisterArchive("Persos", "Datas\\persos.gtz", "Datas\\persos.str");
  SetLoadingProgress(10);
  RegisterArchive("Objects", "Datas\\objects.gtz", "");
  SetLoadingProgress(20);
  RegisterArchive("Trajects", "Datas\\Trajects.gtz", "");
  SetLoadingProgress(25);
  RegisterArchive("Gens", "Datas\\Gens.gtz", "");
  SetLoadingProgress(30);
  LoadMaterialDefs();
  LoadBulletDefs();
  LoadWallDefs();
  TextManagerInstance.LoadColors();
  InitAllGenManagers();
  SetLoadingProgress(35);
  LoadPersoFlagDefs();
  // Null when InitGameManagers could not allocate it.
  if (PersoType) PersoType->LoadPersoDefs();
  // All rows are reset before the hero is loaded into row 0; the other way round, the reset would
  // hit the row just filled.
  ResetAllPersoRows();
  SetLoadingProgress(35);
  PointHeroAtRowZero();
  LoadPerso(0, "Corvan", "Corvan");
  SetLoadingProgress(40);
  SetLoadingProgress(50);
  GameStartupProgress.definitionsLoaded = true;
  InitAllBullets();
  SetLoadingProgress(55);
  SetLoadingProgress(60);
  InitAllItems();
  SetLoadingProgress(75);
  InitAllWeapons();
  SetLoadingProgress(90);
  SetLoadingProgress(100);
}
}  // namespace

// A platform without a lock counts as free to run. lockHeld is set only when the lock was really
// taken, so shutdown does not release one that another game holds.
int CheckSingleInstance(const char* name) {
  platform::InstanceLock* lock = platform::Get().instanceLock;
  if (!lock) return 0;
  if (lock->Acquire(name)) {
    GameStartupProgress.lockHeld = true;
    return 0;
  }
  return 1;
}

// The settings come first because the options, the resolution and the language archive names below
// are all taken from them.
void LoadConfigAndOpenDisplay() {
  ReadConfigFile(kConfigFileName);
  GameStartupProgress.configLoaded = true;
  // Replaces every flag at once, so code that adds flags has to run after this line.
  GameOptionFlags = kOptionSceneDrawing;
  ApplyDebugViewSetting();
  SetLightingOption(nullptr, ConfigSettings.lighting);
  SetSlowMotionOption(nullptr, ConfigSettings.slowMotion);
  SetMouseInvert(nullptr, ConfigSettings.mouseInv);
  // This setting and the two after it are stored counting from 1 while their handlers count from
  // 0: a stored 1 is passed as 0.
  SetParentalLevel(nullptr, ConfigSettings.lockLevel - 1);
  SetLaserDrawing(nullptr, ConfigSettings.laserDrawing - 1);
  SetPointerDrawing(nullptr, ConfigSettings.pointerDrawing - 1);
  ScreenWidth = ConfigSettings.resolutionWidth;
  ScreenHeight = ConfigSettings.resolutionHeight;
  // Set before the attempt, while displayOpened is set after it. If InitDisplay throws, shutdown
  // still closes the display but skips the closing pictures, which need an open one.
  GameStartupProgress.displayAttempted = true;
  InitDisplay();
  GameStartupProgress.displayOpened = true;
  // A language of "English" gives Datas/English.gtz, Datas/English.str and Datas/EnglishTxt.gtz.
  // The Texts archive is registered before the text manager starts.
  const std::string& language = ConfigSettings.language;
  RegisterArchive("Voices", "Datas/" + language + ".gtz", "Datas/" + language + ".str");
  RegisterArchive("Texts", "Datas/" + language + "Txt.gtz", "");
  TextManagerInstance.Init();
  GameStartupProgress.textsStarted = true;
  RegisterArchive("Menus", "Datas\\Menus.gtz", "");
  RegisterArchive("Sound", "Datas\\sound.gtz", "Datas\\sound.str");
  RegisterArchive("Book", "Datas/Books.gtz", "Datas/Books.str");
}

// The hooks go in before anything that might call them, and the lock is tested before managers or
// a window exist, so a second copy of the game has nothing to give back.
void GameStartup(Framework*) {
  InstallGameHooks();
  WindowTitle = kGameTitle;
  if (CheckSingleInstance(kSingleInstanceName) == 1) {
    // Another game runs: leave at once, silently, without the exit callback.
    platform::Get().process->Exit(0);
  }
  FullScreenMode = 1;
  BindWindowInput();
  InitGameManagers();
  GameStartupProgress.managersBuilt = true;
  LoadConfigAndOpenDisplay();
  platform::Get().dialogs->ShowCursor(false);
  GameStartupProgress.cursorHidden = true;
  InitJoystick();
  GameStartupProgress.joystickStarted = true;
  SetGamma(ConfigSettings.gammaRed, ConfigSettings.gammaGreen, ConfigSettings.gammaBlue);
  GameStartupProgress.gammaSet = true;
  BindRendererGlobals();
  SetStartupProjection();
  LoadBehindLoadingScreen();
  FindFreeScreenshotNumber();
  CreateLifeNumberFont();
  CloseLoadingScreen();
  // Sound starts after the loading screen has closed and before the logo movie is requested.
  GameSoundManager.Init();
  GameStartupProgress.soundStarted = true;
  PlayMovieByKind(kMovieLogo, kAfterMovieLogoScreen);
}
