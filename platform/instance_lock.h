// A named lock that only one running program can hold at a time and that the
// operating system releases when the holder dies (a crash included).
#pragma once

#include <string>

namespace platform {

class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // Takes the lock of this name. False when another process holds it.
  virtual bool Acquire(const std::string& name) = 0;
  // Releases the lock if held.
  virtual void Release() = 0;
};

}  // namespace platform
