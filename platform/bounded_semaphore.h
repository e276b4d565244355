// A counting semaphore with a maximum that behaves as the Windows one the
// media libraries were written for: a release that would pass the maximum
// fails and changes nothing (std::counting_semaphore makes that undefined),
// and a waiter can be woken by a release from any thread. The movie player
// counts free frame slots and finished wave buffers with it.
#pragma once

#include <condition_variable>
#include <mutex>

namespace platform {

class BoundedSemaphore {
 public:
  BoundedSemaphore(int initial, int maximum) : count_(initial), maximum_(maximum) {}
  BoundedSemaphore(const BoundedSemaphore&) = delete;
  BoundedSemaphore& operator=(const BoundedSemaphore&) = delete;

  // Waits without a time-out until the count is above 0, then takes one.
  void Acquire() {
    std::unique_lock<std::mutex> hold(lock_);
    wake_.wait(hold, [this] { return count_ > 0; });
    --count_;
  }
  // Adds `n`; false (and no change) when that would pass the maximum.
  bool Release(int n = 1) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (n <= 0 || count_ > maximum_ - n) return false;
      count_ += n;
    }
    wake_.notify_all();
    return true;
  }
  int Count() const {
    std::lock_guard<std::mutex> hold(lock_);
    return count_;
  }
  int Maximum() const { return maximum_; }

 private:
  mutable std::mutex lock_;
  std::condition_variable wake_;
  int count_;
  const int maximum_;
};

}  // namespace platform
