// Wave output on SDL2's audio device (the dummy driver plays in real time):
// buffers are reported done in the order they were queued once they have
// been played, and Reset reports the ones still queued at once.
#include "platform/sdl/sdl_wave_output.h"
#include "platform/tests/wait_for_state.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

using namespace platform;

struct DoneLog {
  std::mutex lock;
  int done = 0;
  static void Done(void* user) {
    auto* l = static_cast<DoneLog*>(user);
    std::lock_guard<std::mutex> hold(l->lock);
    ++l->done;
  }
  int Count() {
    std::lock_guard<std::mutex> hold(lock);
    return done;
  }
};

TEST(SdlWaveOutTest, BuffersArePlayedInOrderAndResetEndsTheRest) {
  std::unique_ptr<WaveOut> out = sdl::WaveOutputInstance().CreateWaveOut();
  DoneLog log;
  ASSERT_EQ(out->Open({22050, 1, 16}, &DoneLog::Done, &log), wave::kOk);
  // Three tenths of a second in three buffers, then a long one.
  std::vector<std::vector<uint8_t>> buffers(3, std::vector<uint8_t>(4410, 0));
  std::vector<uint8_t> longBuffer(22050 * 2 * 10, 0);
  for (auto& b : buffers) ASSERT_EQ(out->Write(b.data(), uint32_t(b.size())), wave::kOk);
  ASSERT_EQ(out->Write(longBuffer.data(), uint32_t(longBuffer.size())), wave::kOk);
  WaitForState([&] { return log.Count() >= 3; });
  EXPECT_EQ(log.Count(), 3) << "the three short buffers played";
  EXPECT_EQ(out->Reset(), wave::kOk);
  EXPECT_EQ(log.Count(), 4) << "the long one is ended by Reset";
  EXPECT_EQ(out->Close(), wave::kOk);
  EXPECT_EQ(out->Write(longBuffer.data(), 2), wave::kInvalidHandle);
  EXPECT_EQ(out->Open({22050, 3, 16}, &DoneLog::Done, &log), wave::kBadFormat);
}

}  // namespace
