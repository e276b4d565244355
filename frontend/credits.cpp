// The credits. The credits screen comes with the front end; until then the
// credits run on the frame task as they will and end in their first frame:
// the main menu is built and entered (the level state reset first when they
// were started with 1). It says so on the debug output.
#include "frontend/credits.h"

#include "frontend/menus.h"
#include "resources/level/level_data.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "shell/input/input_dispatch.h"

namespace {

int g_resetOnLeave = 0;

void LeaveCredits() {
  LastKeyCode = 0;
  FrameTask.Stop();
  BuildMenuTree(1);
  if (g_resetOnLeave) ResetLevelState();
  EnterMenus();
}

void CreditsFrame(Task*) {
  DebugStream << "Credits not built: to the main menu\n";
  LeaveCredits();
}

}  // namespace

void StartCredits(int argument) {
  DestroyMenus();
  g_resetOnLeave = argument == 1 ? 1 : 0;
  BindDoNothingKeyHandlers();
  FrameTask.tickCallback.Bind(&CreditsFrame);
  FrameTask.Start();
}
