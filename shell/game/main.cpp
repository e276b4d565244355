// The program entry of KVX: binds the application callbacks before main
// and hands the command line to the framework.
#include "platform/process.h"
#include "shell/fatal_error.h"
#include "shell/framework.h"
#include "shell/game/game_startup.h"

void BindApplicationFunctors() {
  SetMainCallback(FrameworkCallbackFunctor(&GameStartup));
  SetExitCallback(FrameworkCallbackFunctor(&GameShutdown));
  SetErrorCallback(ErrorCallbackFunctor(&ShowFatalError));
}

namespace {
struct ApplicationFunctorBinding {
  ApplicationFunctorBinding() { BindApplicationFunctors(); }
} g_binding;
}  // namespace

int main(int argc, char** argv) {
  platform::SetProcessArguments(argc, argv);
  return WinMain(nullptr, nullptr, "", 1);
}
