// Setting the hooks the lower layers call up through.
#include "shell/game/game_hooks.h"

#include "frontend/menus.h"
#include "hud/cursor_interface.h"
#include "hud/text_manager.h"
#include "image/texture/texture_formats.h"
#include "media/game/movie_task.h"
#include "media/game/sound_manager.h"
#include "render/material_states.h"
#include "script/presentation_commands.h"
#include "resources/scene/model_slot_setup.h"
#include "shell/fatal_error.h"
#include "shell/frame_state.h"
#include "shell/game/game_flow.h"
#include "shell/game/hero_input.h"
#include "shell/game/game_keys.h"
#include "view/camera_setup.h"
#include "view/scene_pass_view.h"
#include "weapons/laser_sight.h"

// Fills the hook variables that lower layers call through with the game's own functions, and lets
// InstallScenePassDrawing set the scene pass ones. The small lambdas read or write their globals
// when the hook is called, not here, so this can run before the text manager, the materials or the
// display are set up. GameStartup calls it first for that reason.
void InstallGameHooks() {
  SetGameTextLookup(&TextManager::GetTextString);
  TextDeviceObjects.release = [] { TextManagerInstance.Release(); };
  TextDeviceObjects.restore = [] { TextManagerInstance.Restore(); };
  GameFlowForMenus.startNewGame = &StartNewGame;
  GameFlowForMenus.resumeGame = &ResumeGame;
  InstallGameFrameTaskAfterMovie = &InstallGameFrameTask;
  SoundListenerUpdate = &UpdateSoundListener;
  // Read at call time, because start-up installs the hooks before it opens the display.
  SimultaneousTextureCount = [] { return static_cast<int>(GlobalMaterialStates.simultaneousTextures); };
  SlowMotionRetune = &UpdateAttachedSounds;
  MainCameraRestore = &ApplyCameraMode;
  InstallScenePassDrawing();
  RequestHeroWeapon = [](int weapon) { RequestedWeapon = weapon; };
  PlaceCrosshairOnAimPoint = &CursorInterface::PlaceOnAimPoint;
}
