// kvxsetup: the setup launcher of the game.
#include "platform/process.h"
#include "setup/launcher_app.h"

int main(int argc, char** argv) {
  platform::SetProcessArguments(argc, argv);
  return RunLauncher(GameDirectoryFromArguments(argc, argv));
}
