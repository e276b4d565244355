// The periodic timer of the real backend: a thread that sleeps until each
// tick's due time (start + n x period), so the ticks do not drift.
#pragma once

#include "platform/wave_output.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::posix {

class ThreadTimer final : public PeriodicTimer {
 public:
  ThreadTimer() = default;
  ~ThreadTimer() override { Kill(); }
  bool Start(uint32_t periodMs, TickCallback tick, void* user) override;
  void Kill() override;

 private:
  void Run(uint32_t periodMs, TickCallback tick, void* user);

  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace platform::posix
