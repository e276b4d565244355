// ThreadTimer: ticks at absolute due times on a thread of its own.
#include "platform/posix/thread_timer.h"

#include <chrono>

namespace platform::posix {

bool ThreadTimer::Start(uint32_t periodMs, TickCallback tick, void* user) {
  Kill();
  if (periodMs == 0 || !tick) return false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = false;
  }
  thread_ = std::thread([this, periodMs, tick, user] { Run(periodMs, tick, user); });
  return true;
}

void ThreadTimer::Run(uint32_t periodMs, TickCallback tick, void* user) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(periodMs);
  auto due = Clock::now() + period;
  std::unique_lock<std::mutex> hold(lock_);
  while (!stop_) {
    if (wake_.wait_until(hold, due, [this] { return stop_; })) break;
    hold.unlock();
    tick(user);
    hold.lock();
    due += period;
    // A tick that overran by more than a period does not make the missed
    // ones fire in a burst: the schedule moves on from now.
    const auto now = Clock::now();
    if (now > due + period) due = now;
  }
}

void ThreadTimer::Kill() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();  // called from a tick: the loop ends after it
  } else {
    thread_.join();
  }
}

}  // namespace platform::posix
