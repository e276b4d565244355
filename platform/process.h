// The process: its command line and its end.
#pragma once

#include <string>

namespace platform {

class Process {
 public:
  virtual ~Process() = default;
  // The whole command line, program path first, as one text in which
  // arguments that hold blanks or tabs (or are empty) are double-quoted.
  virtual std::string CommandLine() = 0;
  // Ends the process with this code. Does not return.
  [[noreturn]] virtual void Exit(int code) = 0;
};

// Records the arguments main() received; both backends read them.
void SetProcessArguments(int argc, char** argv);
// Joins arguments into one command line (quoting where needed).
std::string JoinCommandLine(int argc, const char* const* argv);

}  // namespace platform
