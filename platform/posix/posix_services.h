// Services that both backends share on Linux: the monotonic clock, CPUID,
// the file-lock instance lock and the process.
#pragma once

#include "platform/clock.h"
#include "platform/instance_lock.h"
#include "platform/process.h"
#include "platform/processor.h"

#include <string>

namespace platform::posix {

class MonotonicClock final : public Clock {
 public:
  uint64_t Counter() override;
  uint64_t Frequency() override { return 1000000000ull; }
  void Idle() override;
};

class HostProcessor final : public Processor {
 public:
  bool HasCpuid() override;
  CpuidRegisters Cpuid(uint32_t leaf) override;
  bool SseInstructionFaults() override { return false; }
  uint32_t TimeStampLow() override;
};

// An flock() on a file named after the lock in `directory`; the kernel
// drops it when the process ends, however it ends.
// The directory may be given as a function, asked at each Acquire: the
// environment that names it (XDG_RUNTIME_DIR, a test's lock directory) may
// change after the backend is first built.
class FileInstanceLock final : public InstanceLock {
 public:
  explicit FileInstanceLock(std::string directory) : directory_(std::move(directory)) {}
  explicit FileInstanceLock(std::string (*directoryNow)()) : directoryNow_(directoryNow) {}
  ~FileInstanceLock() override { Release(); }
  bool Acquire(const std::string& name) override;
  void Release() override;

 private:
  std::string directory_;
  std::string (*directoryNow_)() = nullptr;
  int fd_ = -1;
};

class HostProcess final : public Process {
 public:
  std::string CommandLine() override;
  [[noreturn]] void Exit(int code) override;
};

// The directory for machine-wide locks ($XDG_RUNTIME_DIR, else /tmp).
std::string RuntimeDirectory();

}  // namespace platform::posix
