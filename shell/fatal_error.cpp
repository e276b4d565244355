#include "shell/fatal_error.h"

#include "hud/text_manager.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "shell/debug_stream.h"
#include "shell/framework.h"

#include <stdexcept>

bool GameWindowExists = false;

void RaiseGameError(int textId, const char* text) {
  if (textId != 0) throw std::runtime_error(TextManager::GetTextString(textId));
  throw std::runtime_error(text ? text : "");
}

void ShowFatalError(const std::exception& error) {
  const char* text = error.what();
  DebugStream << text << '\n';
  DebugStream.flush();
  platform::Backend& b = platform::Get();
  b.dialogs->ShowMessageBox(text, "Error", GameWindowExists);
  b.dialogs->ShowCursor(true);
  FrameworkExit(kFatalExitCode);
}
