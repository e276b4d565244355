// Test support: running a command line (the built tools and game) and
// reading what it printed, and reading whole files.
#pragma once

#include <string>

struct CommandResult {
  int exitCode = -1;   // -1 when the command could not run or did not exit
  std::string output;  // what it printed on standard output
};

// Runs `command` through the shell. Add " 2>&1" to capture standard error
// too, or " 2>/dev/null" to drop it.
CommandResult RunCommand(const std::string& command);

// Runs the tool named by the environment variable KVXDATA_BIN with
// `arguments`; standard error is captured with the output.
CommandResult RunKvxdata(const std::string& arguments);

// The whole file, empty when it cannot be read.
std::string ReadFileContents(const std::string& path);
