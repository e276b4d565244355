// The menus. The menu screens come with the front end. Until then the menu
// frame has no screen to show and takes, in its first frame, the choice a
// player makes to get into the game: a new game when none is running, else
// back to the game. It says so on the debug output.
#include "frontend/menus.h"

#include "shell/debug_stream.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_keys.h"
#include "shell/game/state/global_state.h"

int MenuTreeArgument = -1;

namespace {
void MenuFrame(Task*) {
  if (!GameInProgress()) {
    DebugStream << "Menus not built: starting a new game\n";
    StartNewGame();
  } else {
    DebugStream << "Menus not built: back to the game\n";
    ResumeGame();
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
