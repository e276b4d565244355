// The debug output: where diagnostic lines go (standard error on Linux).
#pragma once

namespace platform {

class DebugOutput {
 public:
  virtual ~DebugOutput() = default;
  // `text` is NUL-terminated and usually ends with a line feed.
  virtual void Write(const char* text) = 0;
};

}  // namespace platform
