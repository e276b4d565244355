// Test support: running a command line (the built tools and game) and
// reading what it printed, or running one beside the test; and reading
// whole files.
#pragma once

#include <sys/types.h>

#include <string>

struct CommandResult {
  int exitCode = -1;   // -1 when the command could not run or did not exit
  std::string output;  // what it printed on standard output
};

// How long a scripted run of the game may take before a test takes it for
// a hang and ends it. A script ends its run by itself after the frames it
// counts, however slowly the machine draws them: the limit only keeps a
// hang from holding the suite, far beyond what a machine with a third of
// one core to spare needs.
constexpr int kScriptedRunLimitSeconds = 1800;
// The command that runs a scripted run under that limit: "timeout 1800".
inline std::string ScriptedRunTimeout() { return "timeout " + std::to_string(kScriptedRunLimitSeconds); }

// Runs `command` through the shell. Add " 2>&1" to capture standard error
// too, or " 2>/dev/null" to drop it.
CommandResult RunCommand(const std::string& command);

// Starts `command` through the shell without waiting for it, in a process
// group of its own. -1 when it cannot start.
pid_t StartCommand(const std::string& command);
// True while a command from StartCommand has not ended (its end is left
// for FinishCommand to collect).
bool CommandRunning(pid_t pid);
// Waits at most `timeoutSeconds` for a command from StartCommand; one still
// running then is killed with its group. Its exit code; -1 when it was
// killed or did not exit normally.
int FinishCommand(pid_t pid, int timeoutSeconds);

// Runs the tool named by the environment variable KVXDATA_BIN with
// `arguments`; standard error is captured with the output.
CommandResult RunKvxdata(const std::string& arguments);

// The whole file, empty when it cannot be read.
std::string ReadFileContents(const std::string& path);
