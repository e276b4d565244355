#include "shell/framework.h"

#include "platform/platform.h"
#include "platform/process.h"
#include "shell/command_line.h"
#include "shell/scheduler.h"

#include <cstdlib>
#include <cstring>
#include <memory>

FunctorHolder<Framework*> MainCallback;
FunctorHolder<Framework*> ExitCallback;
FunctorHolder<const std::exception&> ErrorCallback;

int ArgumentCount = 0;
char** ArgumentVector = nullptr;
void* ProgramInstance = nullptr;
int ShowCommand = 0;

namespace {
Framework g_framework;
void* g_previousInstance = nullptr;
const char* g_rawCommandLine = nullptr;
std::unique_ptr<char[]> CommandLineCopy;
char* g_argumentSlots[kMaxArguments];
bool g_exitCallbackRan = false;

void CallErrorCallback(const std::exception& e) { ErrorCallback(e); }
}  // namespace

void DoNothing(int) {}

void SetMainCallback(const Functor<Framework*>& f) { MainCallback.Bind(f); }
void SetExitCallback(const Functor<Framework*>& f) { ExitCallback.Bind(f); }
void SetErrorCallback(const Functor<const std::exception&>& f) { ErrorCallback.Bind(f); }

int WinMain(void* instance, void* previousInstance, const char* commandLine, int showCommand) {
  ProgramInstance = instance;
  g_previousInstance = previousInstance;
  g_rawCommandLine = commandLine;
  ShowCommand = showCommand;

  std::string line = platform::Get().process->CommandLine();
  CommandLineCopy.reset(new char[line.size() + 1]);
  int count = SplitCommandLine(line.c_str(), CommandLineCopy.get(), g_argumentSlots);
  FrameworkMain(count, g_argumentSlots);
}

void FrameworkMain(int argumentCount, char** argumentVector) {
  ArgumentVector = argumentVector;
  ArgumentCount = argumentCount;
  try {
    MainCallback(&g_framework);
    RunTaskLoop();
    if (!g_exitCallbackRan) {
      g_exitCallbackRan = true;
      ExitCallback(&g_framework);
    }
    platform::Get().process->Exit(0);
  } catch (const std::exception& e) {
    CallErrorCallback(e);
  }
  // An error callback that returns still ends the program as failed.
  FrameworkExit(kFatalExitCode);
}

void FrameworkExit(int code) {
  if (!g_exitCallbackRan) {
    g_exitCallbackRan = true;
    try {
      ExitCallback(&g_framework);
    } catch (const std::exception& e) {
      // Reported as in FrameworkMain (settings that could not be saved): the
      // error box, whose callback comes back here with the exit done.
      code = kFatalExitCode;
      CallErrorCallback(e);
    }
  }
  platform::Get().process->Exit(code);
  std::abort();  // Exit does not return
}

// Tests run the framework several times in one process.
void ResetFrameworkForTests() {
  g_exitCallbackRan = false;
  ResetTaskLoopForTests();
}
