// The clock of a scripted run; see scripted_clock.h.
#include "platform/scripted_clock.h"

#include "platform/input_script.h"

#include <chrono>

namespace platform {

ScriptedClock::ScriptedClock() : owner_(std::this_thread::get_id()) {}

uint64_t ScriptedClock::Counter() {
  if (std::this_thread::get_id() != owner_) return now_.load(std::memory_order_acquire);
  // fetch_add returns the value before the step: the first read of a new clock gives 0, the next
  // 1000.
  return now_.fetch_add(kReadStepNs, std::memory_order_acq_rel);
}

void ScriptedClock::Idle() {
  if (std::this_thread::get_id() == owner_) now_.fetch_add(kIdleStepNs, std::memory_order_acq_rel);
}

void ScriptedClock::Await(uint64_t count) {
  if (std::this_thread::get_id() != owner_) return;
  uint64_t now = now_.load(std::memory_order_acquire);
  // A failed exchange reloads now, so the loop ends as soon as the clock has reached count by
  // whatever means. The clock is never set back: a count already passed changes nothing.
  while (now < count && !now_.compare_exchange_weak(now, count, std::memory_order_acq_rel)) {
  }
}

double ScriptedClock::Seconds() const { return double(now_.load(std::memory_order_acquire)) / 1e9; }

namespace {
uint64_t RealNs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}
}  // namespace

void ScriptedClock::FramePresented() {
  const uint64_t now = now_.fetch_add(kFrameStepNs, std::memory_order_acq_rel) + kFrameStepNs;
  if (!behindRealTime_) return;
  const uint64_t real = RealNs();
  if (!realStarted_) {
    realStarted_ = true;
    // Ties the two clocks together at the first frame. With now at 5 ms and real at 100 ms the
    // start is 95 ms; if the next frame has now at 10 ms and real at 102 ms, 7 ms have really
    // passed and the thread sleeps 3 ms.
    realStartNs_ = real - now;
    return;
  }
  const uint64_t realElapsed = real - realStartNs_;
  if (now > realElapsed) std::this_thread::sleep_for(std::chrono::nanoseconds(now - realElapsed));
}

bool InputScriptInEnvironment() {
  static const bool scripted = !EnvironmentInputScript("input script").empty();
  return scripted;
}

ScriptedClock* ScriptedClockIfScripted() {
  if (!InputScriptInEnvironment()) return nullptr;
  static ScriptedClock* clock = new ScriptedClock();  // never destroyed: read during static teardown
  return clock;
}

void NotifyScriptedFramePresented() {
  if (ScriptedClock* clock = ScriptedClockIfScripted()) clock->FramePresented();
}

}  // namespace platform
