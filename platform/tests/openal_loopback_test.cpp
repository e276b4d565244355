// The real sound backend rendered by OpenAL's loopback device: where a
// sound is heard (right, flipped, centred), how distance (evenly from the
// minimum distance to nothing at the maximum) and frequency change it, the
// output silenced and brought back with the window's focus, and when the
// end of a play reaches the game thread. The first 512 frames of each
// render are skipped: OpenAL fades new sources in.
#include "platform/openal/openal_sound_mixer.h"
#include "platform/openal/openal_test_support.h"
#include "platform/tests/wait_for_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using namespace platform;

constexpr int kRate = 44100;
constexpr int kSkip = 512;
constexpr int kFrames = 4096;

struct Stereo {
  double left = 0.0, right = 0.0;
  int crossings = 0;  // upward zero crossings of the left channel
};

class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    openal::testing::UseLoopbackOutput(kRate);
    mixer_ = &openal::SoundMixerInstance();
    mixer_->SetSpeakerFlip(false);
    ASSERT_TRUE(mixer_->OpenSession({22050, 32, kSoundOutputDefault, ""}));
    mixer_->SetListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // One second of a 1000 Hz sine, 16-bit mono at 22050 Hz.
    samples_.resize(22050);
    for (size_t i = 0; i < samples_.size(); ++i)
      samples_[i] = int16_t(std::lround(12000.0 * std::sin(2.0 * M_PI * 1000.0 * double(i) / 22050.0)));
    wave_ = mixer_->CreateWave({22050, 1, 16, reinterpret_cast<const uint8_t*>(samples_.data()),
                                samples_.size() * 2, "sine"});
    ASSERT_NE(wave_, 0u);
  }
  void TearDown() override {
    mixer_->CloseSession();
    openal::testing::UseLoopbackOutput(0);
  }

  void PlaceAndPlay(int channel, SoundVec where, int hertz = 0) {
    mixer_->SetVolume(channel, 32767);
    mixer_->SetDistanceMapping(channel, {50.0f, 1000.0f, 1.0f});
    mixer_->SetPosition(channel, where);
    if (hertz) mixer_->SetFrequency(channel, hertz);
    mixer_->Play(channel, wave_, 1, 0);
  }

  Stereo Measure(int frames = kFrames) {
    std::vector<float> out(size_t(2 * (kSkip + frames)));
    EXPECT_TRUE(openal::testing::RenderLoopback(out.data(), kSkip + frames));
    Stereo s;
    for (int i = kSkip; i < kSkip + frames; ++i) {
      s.left += double(out[2 * i]) * out[2 * i];
      s.right += double(out[2 * i + 1]) * out[2 * i + 1];
      if (i > kSkip && out[2 * (i - 1)] < 0.0f && out[2 * i] >= 0.0f) ++s.crossings;
    }
    s.left = std::sqrt(s.left / frames);
    s.right = std::sqrt(s.right / frames);
    return s;
  }

  openal::OpenAlSoundMixer* mixer_ = nullptr;
  std::vector<int16_t> samples_;
  WaveId wave_ = 0;
};

TEST_F(LoopbackTest, ASoundOnTheRightIsLouderOnTheRightUnlessTheSpeakersAreFlipped) {
  PlaceAndPlay(0, {300, 0, 0});
  const Stereo plain = Measure();
  EXPECT_GT(plain.right, 2.0 * plain.left) << plain.left << " " << plain.right;
  mixer_->SetSpeakerFlip(true);
  const Stereo flipped = Measure();
  EXPECT_GT(flipped.left, 2.0 * flipped.right) << flipped.left << " " << flipped.right;
}

TEST_F(LoopbackTest, TheListenerTurnsWithTheCamera) {
  // Facing +x with the world's y down, +z is on the left.
  mixer_->SetListener({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  PlaceAndPlay(0, {0, 0, 300});
  const Stereo s = Measure();
  EXPECT_GT(s.left, 2.0 * s.right) << s.left << " " << s.right;
}

TEST_F(LoopbackTest, DistanceAttenuatesAndA2DSoundIsCentred) {
  PlaceAndPlay(0, {0, 0, 100});
  const Stereo near = Measure();
  mixer_->Stop(0);
  PlaceAndPlay(0, {0, 0, 800});
  const Stereo far = Measure();
  EXPECT_LT(far.left + far.right, 0.3 * (near.left + near.right)) << near.left << " " << far.left;
  mixer_->Stop(0);
  mixer_->SetVolume(1, 32767);
  mixer_->SetPolarPosition(1, {0, 0, 0});
  mixer_->Play(1, wave_, 1, 0);
  const Stereo centred = Measure();
  EXPECT_GT(centred.left, 0.01);
  EXPECT_NEAR(centred.left, centred.right, 0.02 * centred.left);
}

// A sound in the world plays at full volume up to its mapping's minimum
// distance (50 here), then fades evenly to nothing at its maximum (1000).
TEST_F(LoopbackTest, AWorldSoundFadesEvenlyFromItsMinimumToItsMaximumDistance) {
  PlaceAndPlay(0, {0, 0, 10});
  const Stereo full = Measure();
  mixer_->Stop(0);
  const struct {
    float distance;
    double gain;
  } cases[] = {{50, 1.0}, {287.5f, 0.75}, {525, 0.5}, {905, 0.1}, {1000, 0.0}, {1500, 0.0}};
  for (const auto& c : cases) {
    PlaceAndPlay(0, {0, 0, c.distance});
    const Stereo s = Measure();
    mixer_->Stop(0);
    EXPECT_NEAR(s.left + s.right, c.gain * (full.left + full.right), 0.02 * (full.left + full.right))
        << "at " << c.distance;
  }
}

// The window losing and regaining the focus silences the output and brings
// it back at once, playing on where it was.
TEST_F(LoopbackTest, DeactivationSilencesTheOutputAndActivationBringsItBackAtOnce) {
  PlaceAndPlay(0, {0, 0, 10});
  const Stereo before = Measure();
  ASSERT_GT(before.left, 0.01);
  // OpenAL moves a gain to its new value over the next mixing block.
  EXPECT_EQ(mixer_->Activate(false), 0);
  Measure();
  const Stereo inactive = Measure();
  EXPECT_LT(inactive.left + inactive.right, 0.001 * (before.left + before.right));
  EXPECT_EQ(mixer_->Activate(true), 0);
  Measure();
  const Stereo after = Measure();
  EXPECT_NEAR(after.left + after.right, before.left + before.right, 0.02 * (before.left + before.right));
}

TEST_F(LoopbackTest, ALowerFrequencyLowersTheMeasuredPitch) {
  PlaceAndPlay(0, {0, 0, 10});
  const Stereo normal = Measure(kRate / 4);
  mixer_->Stop(0);
  PlaceAndPlay(0, {0, 0, 10}, 12306);  // 22050 Hz in slow motion level 2
  const Stereo slow = Measure(kRate / 4);
  EXPECT_NEAR(normal.crossings, 250, 3);             // 1000 Hz over a quarter second
  EXPECT_NEAR(slow.crossings, 250 * 12306 / 22050, 3);  // 558 Hz
}

TEST_F(LoopbackTest, TheEndEventArrivesAfterTheLastSample) {
  mixer_->SetVolume(2, 32767);
  mixer_->SetPolarPosition(2, {0, 0, 0});
  mixer_->Play(2, wave_, 1, 77);  // one second: 44100 output frames
  std::vector<float> out(2 * 8192);
  for (int rendered = 0; rendered < 40000; rendered += 8000)
    ASSERT_TRUE(openal::testing::RenderLoopback(out.data(), 8000));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ChannelEnd e;
  EXPECT_FALSE(mixer_->TakeEndEvent(&e)) << "ended before its last sample";
  ASSERT_TRUE(openal::testing::RenderLoopback(out.data(), 8192));
  ASSERT_TRUE(WaitForState([&] { return mixer_->TakeEndEvent(&e); })) << "no end after its last sample";
  EXPECT_EQ(e.channel, 2);
  EXPECT_EQ(e.userValue, 77u);
  EXPECT_EQ(e.wave, wave_);
  EXPECT_FALSE(mixer_->TakeEndEvent(&e));
}

TEST_F(LoopbackTest, ARepeatedPlayEndsAfterItsCountAndAStopEndsAtOnce) {
  mixer_->SetVolume(0, 32767);
  mixer_->Play(0, wave_, 2, 5);
  mixer_->Play(1, wave_, 0, 6);  // until stopped
  std::vector<float> out(2 * 8000);
  for (int rendered = 0; rendered < 2 * kRate + 8000; rendered += 8000)
    ASSERT_TRUE(openal::testing::RenderLoopback(out.data(), 8000));
  mixer_->Stop(1);
  std::vector<uint32_t> ended;
  WaitForState([&] {
    ChannelEnd e;
    if (mixer_->TakeEndEvent(&e)) ended.push_back(e.userValue);
    return ended.size() >= 2;
  });
  std::sort(ended.begin(), ended.end());
  EXPECT_EQ(ended, (std::vector<uint32_t>{5, 6}));
}

}  // namespace
