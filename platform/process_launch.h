// Starting another program and waiting for it without blocking: the setup
// launcher starts the game this way and keeps its window alive meanwhile.
#pragma once

#include <string>

namespace platform {

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Starts the program at the absolute path `program` with no arguments and
  // `directory` as its working directory: no shell, no search path. False
  // with the reason in `error` (a missing or non-executable file included).
  virtual bool Start(const std::string& program, const std::string& directory,
                     std::string* error) = 0;
  // Whether the started program is still running; false once it has ended
  // (its exit code then in `exitCode`) or when nothing was started.
  virtual bool Running(int* exitCode) = 0;
};

}  // namespace platform
