// Process launch on Linux: fork and exec of one absolute path, no shell.
#pragma once

#include "platform/process_launch.h"

#include <sys/types.h>

namespace platform::posix {

class PosixProcessLauncher final : public ProcessLauncher {
 public:
  ~PosixProcessLauncher() override;
  bool Start(const std::string& program, const std::string& directory,
             std::string* error) override;
  bool Running(int* exitCode) override;

 private:
  pid_t child_ = -1;
};

}  // namespace platform::posix
