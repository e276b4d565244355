#include "shell/game_startup.h"

#include "shell/config_file.h"
#include "shell/debug_stream.h"

namespace {
// Config.ini is written back at exit only when it was read: after a failed
// read the file on disk is left as it is.
bool g_configRead = false;
}  // namespace

// Start-up reads the settings; the managers, archives and the frame task
// join as their subsystems land.
void GameStartup(Framework*) {
  ReadConfigFile(kConfigFileName);
  g_configRead = true;
}

void GameShutdown(Framework*) {
  if (!g_configRead) return;
  std::string error;
  if (!WriteConfigFile(kConfigFileName, &error)) {
    DebugStream << "Config.ini not written: " << error << '\n';
  }
}
