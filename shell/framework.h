// The program's entry and its small framework: three application callbacks
// (main, exit, error), the task loop between them, and the process end.
#pragma once

#include "shell/functor.h"

#include <exception>

// The framework object handed to the main and exit callbacks; it carries no data.
class Framework {};

extern FunctorHolder<Framework*> MainCallback;
extern FunctorHolder<Framework*> ExitCallback;
extern FunctorHolder<const std::exception&> ErrorCallback;

extern int ArgumentCount;
extern char** ArgumentVector;
extern void* ProgramInstance;
extern int ShowCommand;

void SetMainCallback(const Functor<Framework*>& f);
void SetExitCallback(const Functor<Framework*>& f);
void SetErrorCallback(const Functor<const std::exception&>& f);

// The entry point: splits the process command line and runs FrameworkMain.
int WinMain(void* instance, void* previousInstance, const char* commandLine, int showCommand);

// Runs main callback, task loop, exit callback; ends the process with 0. An
// exception escaping any of them goes to the error callback instead.
[[noreturn]] void FrameworkMain(int argumentCount, char** argumentVector);

// Runs the exit callback (once per process) and ends the process with
// `code`. An exception escaping the exit callback goes to the error
// callback, and the process ends as failed.
[[noreturn]] void FrameworkExit(int code);

// Exit code after a fatal error.
constexpr int kFatalExitCode = 1;

// Lets tests run the framework more than once in one process.
void ResetFrameworkForTests();

// The callbacks the game binds before the entry point; defined by the game.
void BindApplicationFunctors();
