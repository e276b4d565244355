// The launcher's life: build the window, run it, tear it down and save.
#include "setup/launcher_app.h"

#include "platform/app_window.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "setup/launcher_config.h"
#include "setup/launcher_dialog.h"
#include "setup/launcher_frame.h"
#include "setup/launcher_loop.h"
#include "setup/launcher_texts.h"

#include <filesystem>

// Turns the command line into a game directory and runs the launcher on it from start-up to exit
// code. Start-up, the dialog loop and teardown follow in that order, and settings are saved at
// teardown only on the normal way out. Either failure path closes the window, frees its state and
// then shows the reason.
std::string GameDirectoryFromArguments(int argc, const char* const* argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    // An unquoted path with blanks survives: "/games/My" and "Game" become "/games/My Game".
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  std::error_code ec;
  std::filesystem::path base = joined.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(joined);
  std::filesystem::path absolute = std::filesystem::absolute(base, ec);
  if (ec) absolute = base;
  std::string dir = absolute.lexically_normal().string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

int RunLauncher(const std::string& gameDirectory) {
  SetGameDirectory(gameDirectory);
  LauncherFailure failure;
  platform::Dialogs* dialogs = platform::Get().dialogs;
  platform::AppWindow* window = platform::Get().appWindow;
  if (!OnInitDialog(failure)) {
    if (window) window->Close();
    ReleaseLauncherUI();
    FreeLauncherTexts();
    if (dialogs) dialogs->ShowMessageBox(failure.text, failure.caption, false);
    return failure.exitCode;
  }
  RunDialogLoop();
  // Skipping OnDestroy here matters: the failed reload left defaults in ConfigSettings, and saving
  // would overwrite the user's Config.ini with them.
  if (LauncherDialog.failed) {
    if (window) window->Close();
    ReleaseLauncherUI();
    FreeLauncherTexts();
    if (dialogs) dialogs->ShowMessageBox(LauncherDialog.failure.text, LauncherDialog.failure.caption, false);
    return LauncherDialog.failure.exitCode;
  }
  bool saved = OnDestroy();
  if (window) window->Close();
  return saved ? 0 : 1;
}
