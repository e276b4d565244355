// The menus. The menu screens come with the front end. Until then the menu
// frame has no screen to show and takes, in its first frame, the choice a
// player makes to get into the game: a new game when none is running, else
// back to the game. It says so on the debug output, with the page the menus
// were built for.
#include "frontend/menus.h"

#include "media/game/sound_manager.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "shell/input/input_dispatch.h"

int MenuTreeArgument = -1;
ClockRecord MenuClock;
MenuContinuations GameFlowForMenus;

namespace {
void MenuFrame(Task*) {
  if (GameSoundManager.FadesRunning()) GameSoundManager.UpdateFades(float(LapTime));
  const MenuContinuations& flow = GameFlowForMenus;
  if (!flow.gameInProgress || !flow.startNewGame || !flow.resumeGame) return;
  if (!flow.gameInProgress()) {
    DebugStream << "Menus not built (page " << MenuTreeArgument << "): starting a new game\n";
    flow.startNewGame();
  } else {
    DebugStream << "Menus not built (page " << MenuTreeArgument << "): back to the game\n";
    flow.resumeGame();
  }
}
}  // namespace

void BuildMenuTree(int argument) { MenuTreeArgument = argument; }
void DestroyMenus() { MenuTreeArgument = -1; }

void EnterMenus() {
  BindDoNothingKeyHandlers();
  FrameTask.tickCallback.Bind(&MenuFrame);
  FrameTask.Start();
}
