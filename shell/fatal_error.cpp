// Fatal errors: raising them by text id or text, and the "Error" box.
#include "shell/fatal_error.h"

#include "platform/dialogs.h"
#include "platform/platform.h"
#include "shell/debug_stream.h"
#include "shell/framework.h"

#include <stdexcept>

// Turns an error into an exception that can unwind to the framework, then logs it, shows it and
// ends the process.
bool GameWindowExists = false;

namespace {
GameTextLookup g_textLookup = nullptr;
}  // namespace

void SetGameTextLookup(GameTextLookup lookup) { g_textLookup = lookup; }

void RaiseGameError(int textId, const char* text) {
  // A nonzero id wins, and `text` is then ignored.
  if (textId != 0) throw std::runtime_error(g_textLookup ? g_textLookup(textId) : "Missing text");
  throw std::runtime_error(text ? text : "");
}

void ShowFatalError(const std::exception& error) {
  const char* text = error.what();
  DebugStream << text << '\n';
  DebugStream.flush();
  platform::Backend& b = platform::Get();
  b.dialogs->ShowMessageBox(text, "Error", GameWindowExists);
  b.dialogs->ShowCursor(true);
  // Should the exit callback throw in here, it already counts as run, so a second pass ends the
  // process.
  FrameworkExit(kFatalExitCode);
}
