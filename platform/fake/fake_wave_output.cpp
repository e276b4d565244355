// The fake wave output and timers; see fake_wave_output.h.
#include "platform/fake/fake_wave_output.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace platform::fake {
namespace {

// Imitates wave output without sound: written buffers wait in a queue and are reported done in
// order, by a device thread or by the test through CompleteWaveBuffers. Periodic timers likewise
// tick on their own thread or when TickTimers is called. Open and Start read the pacing once, so
// SetMediaPacing affects only what is opened or started after it. The call log, scripted failures
// and played data are shared behind S().lock, while each output guards its queue and its done
// reports with two locks of its own.
struct Failure {
  int32_t code = 0;
  int times = 0;
};

class FakeWaveOut;
class FakeTimer;

struct MediaState {
  std::mutex lock;
  MediaPacing pacing = MediaPacing::kAtOnce;
  std::vector<std::string> calls;
  // Filled only by buffers completed by hand; the device thread just counts its buffers.
  std::vector<uint8_t> played;
  int playedBuffers = 0;
  std::map<std::string, Failure> failures;
  // Not owned; Close clears it if it still points to the output being closed.
  FakeWaveOut* current = nullptr;  // the wave output opened last
  // Running timers; held while a test ticks them, so Kill waits for a tick.
  std::recursive_mutex timerLock;
  std::vector<FakeTimer*> timers;
};

MediaState& S() {
  static MediaState* s = new MediaState();  // never destroyed: threads may outlive statics
  return *s;
}

// Takes S().lock itself, so it must not be called with that lock held: the mutex is not recursive.
void Log(const std::string& line) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().calls.push_back(line);
}

// The failure code to answer, or 0.
int32_t TakeFailure(const std::string& call) {
  std::lock_guard<std::mutex> hold(S().lock);
  auto it = S().failures.find(call);
  if (it == S().failures.end() || it->second.times == 0) return 0;
  if (it->second.times > 0) --it->second.times;
  // A failure scripted with code 0 becomes kError, since 0 would tell the caller that nothing
  // failed.
  return it->second.code ? it->second.code : wave::kError;
}

MediaPacing Pacing() {
  std::lock_guard<std::mutex> hold(S().lock);
  return S().pacing;
}

class FakeWaveOut final : public WaveOut {
 public:
  ~FakeWaveOut() override { Close(); }

  int32_t Open(const WaveOutFormat& format, DoneCallback done, void* user) override {
    if (open_) return wave::kAllocated;
    Log("Open " + std::to_string(format.rate) + "Hz " + std::to_string(format.channels) + "ch " +
        std::to_string(format.bits) + "bit");
    // The checks come before any member is set, so a refused Open leaves the output closed.
    if (int32_t code = TakeFailure("Open")) return code;
    if (!done || format.channels < 1 || format.channels > 2) return wave::kBadFormat;
    format_ = format;
    done_ = done;
    user_ = user;
    open_ = true;
    stopping_ = false;
    pacing_ = Pacing();
    {
      std::lock_guard<std::mutex> hold(S().lock);
      S().current = this;
    }
    // Started last, when the format, callback and pacing it reads are in place. By hand there is
    // no thread, and buffers wait for CompleteOne or Reset.
    if (pacing_ != MediaPacing::kByHand) device_ = std::thread([this] { Device(); });
    return wave::kOk;
  }

  int32_t Write(const uint8_t* data, uint32_t size) override {
    if (!open_) return wave::kInvalidHandle;
    Log("Write " + std::to_string(size));
    if (int32_t code = TakeFailure("Write")) return code;
    {
      std::lock_guard<std::mutex> hold(lock_);
      // Only the pointer is queued, so the caller must keep the bytes alive and unchanged until
      // the buffer is reported done.
      queue_.push_back({data, size});
    }
    wake_.notify_all();
    return wave::kOk;
  }

  int32_t Reset() override {
    if (!open_) return wave::kInvalidHandle;
    Log("Reset");
    // Waits for a done report in progress. Because deliver_ is held during callbacks, a done
    // callback must not call Reset or Close; Write is possible, as it takes only lock_.
    std::lock_guard<std::mutex> delivering(deliver_);
    std::deque<Pending> taken;
    {
      std::lock_guard<std::mutex> hold(lock_);
      taken.swap(queue_);
    }
    // Every dropped buffer is still reported, so three queued buffers give three callbacks, but
    // none counts as played.
    for (size_t i = 0; i < taken.size(); ++i) done_(user_);
    return wave::kOk;
  }

  int32_t Close() override {
    if (!open_) return wave::kInvalidHandle;
    // Hands queued buffers back while the output is still open; only then is the device thread
    // told to stop.
    Reset();
    Log("Close");
    {
      std::lock_guard<std::mutex> hold(lock_);
      // Set under lock_ so the device thread cannot miss it between checking its condition and
      // going to sleep.
      stopping_ = true;
    }
    wake_.notify_all();
    if (device_.joinable()) device_.join();
    {
      std::lock_guard<std::mutex> hold(S().lock);
      // An output opened later may have taken this place and must keep it.
      if (S().current == this) S().current = nullptr;
    }
    open_ = false;
    return wave::kOk;
  }

  // By hand: the front buffer is done.
  bool CompleteOne() {
    std::lock_guard<std::mutex> delivering(deliver_);
    Pending p;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (queue_.empty()) return false;
      p = queue_.front();
      queue_.pop_front();
    }
    // The bytes are copied before the callback, since the owner may refill the buffer as soon as
    // it is told.
    Played(p, true);
    done_(user_);
    return true;
  }

  size_t Queued() {
    std::lock_guard<std::mutex> hold(lock_);
    return queue_.size();
  }

 private:
  struct Pending {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
  };

  void Played(const Pending& p, bool keepBytes) {
    std::lock_guard<std::mutex> hold(S().lock);
    ++S().playedBuffers;
    if (keepBytes && p.data) S().played.insert(S().played.end(), p.data, p.data + p.size);
  }

  // The device thread: each buffer done in order, at once or after its
  // playing time.
  void Device() {
    // For example, 22050 Hz with 2 channels of 16 bits gives 88200 bytes per second.
    const uint32_t bytesPerSecond = format_.rate * format_.channels * (format_.bits / 8);
    auto due = std::chrono::steady_clock::now();
    for (;;) {
      Pending p;
      bool starved = false;
      {
        std::unique_lock<std::mutex> hold(lock_);
        // Noted before the wait, because afterwards the queue holds a buffer again and the gap
        // could no longer be seen.
        starved = queue_.empty();
        wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        // The buffer stays in the queue for its playing time, so Reset can still hand it back and
        // Queued still counts it.
        p = queue_.front();
      }
      if (pacing_ == MediaPacing::kRealTime && bytesPerSecond) {
        // Buffers that follow one another keep to the schedule; one that
        // comes after the output ran dry starts it again from now.
        if (starved) due = std::chrono::steady_clock::now();
        // 8820 bytes at 88200 per second add 100 ms. The product needs 64 bits, as 32 would
        // overflow after a few bytes.
        due += std::chrono::nanoseconds(uint64_t(p.size) * 1000000000ull / bytesPerSecond);
        std::unique_lock<std::mutex> hold(lock_);
        if (wake_.wait_until(hold, due, [this] { return stopping_; })) return;
      }
      // Taken before the queue is checked again, so a Reset either has removed the buffer already
      // or waits until this report is over. The order is deliver_ first, then lock_, as in Reset.
      std::lock_guard<std::mutex> delivering(deliver_);
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (queue_.empty() || queue_.front().data != p.data) continue;  // reset meanwhile
        queue_.pop_front();
      }
      Played(p, false);
      done_(user_);
    }
  }

  WaveOutFormat format_;
  DoneCallback done_ = nullptr;
  void* user_ = nullptr;
  bool open_ = false;
  MediaPacing pacing_ = MediaPacing::kAtOnce;
  // Guards queue_ and stopping_; it is not held while a callback runs.
  std::mutex lock_;
  std::mutex deliver_;  // one done report at a time, in order
  std::condition_variable wake_;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  std::thread device_;
};

class FakeTimer final : public PeriodicTimer {
 public:
  ~FakeTimer() override { Kill(); }

  bool Start(uint32_t periodMs, TickCallback tick, void* user) override {
    // A running timer is stopped first, so one object has at most one entry in the timer list.
    Kill();
    Log("StartTimer " + std::to_string(periodMs));
    if (TakeFailure("StartTimer") || !tick || periodMs == 0) return false;
    tick_ = tick;
    user_ = user;
    period_ = periodMs;
    stop_ = false;
    running_ = true;
    const MediaPacing pacing = Pacing();
    {
      std::lock_guard<std::recursive_mutex> hold(S().timerLock);
      S().timers.push_back(this);
    }
    if (pacing != MediaPacing::kByHand) thread_ = std::thread([this, pacing] { Run(pacing); });
    return true;
  }

  void Kill() override {
    if (!running_) return;
    Log("KillTimer");
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
      // A tick may kill its own timer, and a thread cannot join itself.
      if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
      else thread_.join();
    }
    // Waits for a tick a test is running.
    std::lock_guard<std::recursive_mutex> hold(S().timerLock);
    // The lock is recursive so that a tick run by TickTimers can call Kill on the same thread.
    auto& timers = S().timers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    running_ = false;
  }

  void TickNow() { tick_(user_); }

 private:
  void Run(MediaPacing pacing) {
    auto due = std::chrono::steady_clock::now();
    for (;;) {
      {
        std::unique_lock<std::mutex> hold(lock_);
        if (pacing == MediaPacing::kRealTime) {
          // Counts from the last due time and not from now, so delays do not add up: with a period
          // of 10 ms, a tick that takes 4 ms leaves a wait of 6.
          due += std::chrono::milliseconds(period_);
          if (wake_.wait_until(hold, due, [this] { return stop_; })) return;
        } else if (stop_) {
          return;
        }
      }
      // Called without lock_, so Kill can set stop_ while a tick runs.
      tick_(user_);
      if (pacing == MediaPacing::kAtOnce) std::this_thread::yield();
    }
  }

  TickCallback tick_ = nullptr;
  void* user_ = nullptr;
  uint32_t period_ = 0;
  bool running_ = false;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

class FakeWaveOutput final : public WaveOutput {
 public:
  std::unique_ptr<WaveOut> CreateWaveOut() override { return std::make_unique<FakeWaveOut>(); }
  std::unique_ptr<PeriodicTimer> CreateTimer() override { return std::make_unique<FakeTimer>(); }
};

}  // namespace

void SetMediaPacing(MediaPacing pacing) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().pacing = pacing;
}

int CompleteWaveBuffers(int count) {
  FakeWaveOut* out;
  {
    std::lock_guard<std::mutex> hold(S().lock);
    // Only the pointer is read under S().lock; CompleteOne takes that lock again in Played and
    // would deadlock if it were still held.
    out = S().current;
  }
  // Stops early when the queue runs dry: asked for 5 with 3 queued and nothing new written, it
  // returns 3. Buffers written by a callback can be completed in the same call.
  int done = 0;
  while (out && done < count && out->CompleteOne()) ++done;
  return done;
}

int QueuedWaveBuffers() {
  std::lock_guard<std::mutex> hold(S().lock);
  // Takes the output's lock_ inside S().lock, so code that holds lock_ must not go on to take
  // S().lock.
  return S().current ? int(S().current->Queued()) : 0;
}

int TickTimers() {
  std::lock_guard<std::recursive_mutex> hold(S().timerLock);
  // A copy, because a tick may start or kill timers and so change the list; one started by a tick
  // first runs on the next call.
  const std::vector<FakeTimer*> timers = S().timers;
  for (FakeTimer* t : timers) t->TickNow();
  return int(timers.size());
}

std::vector<std::string> WaveOutputCalls() {
  std::lock_guard<std::mutex> hold(S().lock);
  return S().calls;
}

std::vector<uint8_t> PlayedWaveBytes() {
  std::lock_guard<std::mutex> hold(S().lock);
  return S().played;
}

int PlayedWaveBufferCount() {
  std::lock_guard<std::mutex> hold(S().lock);
  return S().playedBuffers;
}

void FailWaveOutputCall(const std::string& call, int32_t code, int times) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().failures[call] = Failure{code, times};
}

void ResetWaveOutput() {
  // Open outputs and running timers are left alone and keep the pacing they started with.
  std::lock_guard<std::mutex> hold(S().lock);
  S().pacing = MediaPacing::kAtOnce;
  S().calls.clear();
  S().played.clear();
  S().playedBuffers = 0;
  S().failures.clear();
}

WaveOutput& FakeWaveOutputInstance() {
  static FakeWaveOutput output;
  return output;
}

}  // namespace platform::fake
