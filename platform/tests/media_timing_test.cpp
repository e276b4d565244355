// The platform's pieces for the movie player, without a sound card: the
// bounded semaphore (a release past its maximum fails and changes
// nothing), the periodic timer thread (Kill waits for a running tick and
// no tick comes after it), and the fake wave output stepped by hand
// (buffers done in order, Reset reports the rest, failures on demand).
#include "platform/bounded_semaphore.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_wave_output.h"
#include "platform/posix/thread_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace platform;

TEST(BoundedSemaphoreTest, AReleasePastTheMaximumFails) {
  BoundedSemaphore s(0, 2);
  EXPECT_TRUE(s.Release(2));
  EXPECT_FALSE(s.Release(1));
  EXPECT_EQ(s.Count(), 2);
  s.Acquire();
  EXPECT_TRUE(s.Release(1));
  EXPECT_FALSE(s.Release(0));
  // A waiter is woken by a release from another thread.
  BoundedSemaphore empty(0, 1);
  std::thread releaser([&] { empty.Release(1); });
  empty.Acquire();
  releaser.join();
  EXPECT_EQ(empty.Count(), 0);
}

struct TickLog {
  std::atomic<int> ticks{0};
  std::atomic<bool> inside{false};
  std::atomic<bool> release{false};
  static void Tick(void* user) {
    auto* t = static_cast<TickLog*>(user);
    t->inside = true;
    while (!t->release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++t->ticks;
    t->inside = false;
  }
};

TEST(ThreadTimerTest, KillWaitsForARunningTickAndNoTickFollows) {
  posix::ThreadTimer timer;
  TickLog log;
  ASSERT_TRUE(timer.Start(1, &TickLog::Tick, &log));
  while (!log.inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::atomic<bool> killed{false};
  std::thread killer([&] {
    timer.Kill();
    killed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(killed) << "Kill returned while the tick still runs";
  EXPECT_EQ(log.ticks, 0);
  log.release = true;
  killer.join();  // returns once the tick has ended
  EXPECT_FALSE(log.inside);
  // On a busy machine the killer may reach Kill only after the release, so
  // a few more ticks may come before it; none comes after it.
  const int ticks = log.ticks;
  EXPECT_GE(ticks, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(log.ticks, ticks);
  EXPECT_FALSE(timer.Start(0, &TickLog::Tick, &log)) << "a period of 0 makes no timer";
}

int g_done = 0;
void CountDone(void*) { ++g_done; }

TEST(FakeWaveOutputTest, BuffersAreDoneInOrderByHandAndResetReportsTheRest) {
  fake::Use();
  fake::Reset();
  fake::SetMediaPacing(fake::MediaPacing::kByHand);
  g_done = 0;
  std::unique_ptr<WaveOut> out = Get().waveOutput->CreateWaveOut();
  ASSERT_EQ(out->Open({22050, 1, 16}, &CountDone, nullptr), wave::kOk);
  const uint8_t a[4] = {1, 2, 3, 4}, b[2] = {5, 6}, c[2] = {7, 8};
  out->Write(a, 4);
  out->Write(b, 2);
  out->Write(c, 2);
  EXPECT_EQ(fake::CompleteWaveBuffers(2), 2);
  EXPECT_EQ(g_done, 2);
  EXPECT_EQ(fake::PlayedWaveBytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(out->Reset(), wave::kOk);
  EXPECT_EQ(g_done, 3) << "the queued buffer is reported done by Reset";
  EXPECT_EQ(fake::CompleteWaveBuffers(1), 0);
  out->Close();
  fake::FailWaveOutputCall("Open", wave::kBadDevice);
  EXPECT_EQ(out->Open({22050, 1, 16}, &CountDone, nullptr), wave::kBadDevice);
  const std::vector<std::string> calls = fake::WaveOutputCalls();
  EXPECT_EQ(calls.front(), "Open 22050Hz 1ch 16bit");
  fake::Reset();
}

}  // namespace
