// The clock of a scripted run: presented frames and the game's own reads
// move it, other threads' reads do not, a wait moves it to its time, and on
// the real backend it never runs ahead of real time.
#include "platform/scripted_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using platform::ScriptedClock;

TEST(ScriptedClock, FramesAndTheGamesReadsMoveItOtherThreadsDoNot) {
  ScriptedClock clock;
  EXPECT_EQ(clock.Counter(), 0u);
  EXPECT_EQ(clock.Counter(), ScriptedClock::kReadStepNs);
  clock.FramePresented();
  const uint64_t afterFrame = 2 * ScriptedClock::kReadStepNs + ScriptedClock::kFrameStepNs;
  EXPECT_DOUBLE_EQ(clock.Seconds(), double(afterFrame) / 1e9);

  // A media thread reading it a thousand times leaves it where it was.
  std::thread reader([&] {
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(clock.Counter(), afterFrame);
    clock.Idle();
    clock.Await(afterFrame * 10);
  });
  reader.join();
  EXPECT_EQ(clock.Counter(), afterFrame);

  // The game's thread: a step of a waiting loop, and a wait for a count
  // (never backwards).
  clock.Idle();
  EXPECT_EQ(clock.Counter(), afterFrame + ScriptedClock::kReadStepNs + ScriptedClock::kIdleStepNs);
  clock.Await(50'000'000);
  EXPECT_EQ(clock.Counter(), 50'000'000u);
  clock.Await(1);
  EXPECT_EQ(clock.Counter(), 50'000'000u + ScriptedClock::kReadStepNs);
}

TEST(ScriptedClock, KeptBehindRealTimeItWaitsForTheFramesItCounts) {
  ScriptedClock clock;
  clock.KeepBehindRealTime();
  clock.FramePresented();  // real time is counted from the first frame
  const auto start = std::chrono::steady_clock::now();
  constexpr int kFrames = 6;
  for (int i = 0; i < kFrames; ++i) clock.FramePresented();
  // Waits only ever make it later: this holds however busy the machine.
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::nanoseconds(ScriptedClock::kFrameStepNs * (kFrames - 1)));
}

}  // namespace
