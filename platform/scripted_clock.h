// The clock of a run that an input script drives (KVX_FAKE_SCRIPT or
// KVX_FAKE_SCRIPT_FILE set), on either backend. A script counts presented
// frames; so that it meets the same game on a fast or a slow machine, what
// the game measures in time counts the same frames: each presented picture
// moves the clock on by a fixed step, whatever the machine took to draw it.
// A read by the thread that made the clock (the game's) moves it on by a
// microsecond, and a loop waiting for its time moves it on to that time, so
// that every wait ends; reads by the media libraries' threads never move
// it, so their pace leaves the game's time alone. On the real backend the clock is also kept from
// running ahead of real time, so that its sound and movie threads, which
// keep real time, meet the game at a player's pace on a fast machine (a
// slow one only runs the same frames later). Play without a script keeps
// the real clock.
#pragma once

#include "platform/clock.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace platform {

class ScriptedClock final : public Clock {
 public:
  // What one presented frame stands for: the game frame task's period, so
  // that a game frame follows every picture, as on a machine that keeps up.
  static constexpr uint64_t kFrameStepNs = 5'000'000;
  static constexpr uint64_t kReadStepNs = 1'000;
  // What a wait for the clock to move on moves it by.
  static constexpr uint64_t kIdleStepNs = 100'000;

  // The thread that constructs the clock is the one whose reads move it.
  ScriptedClock();
  uint64_t Counter() override;
  uint64_t Frequency() override { return 1'000'000'000ull; }
  // Seconds since the clock started, without moving it.
  // The game's thread: a step of a waiting loop, and a wait for `count`
  // that moves the clock there at once. Other threads' calls do nothing.
  void Idle() override;
  void Await(uint64_t count) override;
  double Seconds() const;
  // One step for the frame; with KeepBehindRealTime, a wait while the
  // clock is ahead of the real time since the first frame.
  void FramePresented();
  void KeepBehindRealTime() { behindRealTime_ = true; }

 private:
  std::atomic<uint64_t> now_{0};
  std::thread::id owner_;
  bool behindRealTime_ = false;
  bool realStarted_ = false;
  uint64_t realStartNs_ = 0;  // the real clock when the clock was at 0
};

// Whether the environment holds an input script, read once.
bool InputScriptInEnvironment();
// The scripted clock when the environment holds an input script, else null.
// The backends take it as their clock; made on first use.
ScriptedClock* ScriptedClockIfScripted();
// Called by both backends' presentation: the scripted clock, when in use,
// moves on by a frame's step.
void NotifyScriptedFramePresented();

}  // namespace platform
