// The screen shake: its envelope over the phases, the zero-time phases,
// the bounds of the displacement and the knock-down test, on the game's
// seeded random stream.
#include "view/screen_shake.h"

#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "shell/frame_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// How many numbers the stream gave between two of its states.
int DrawsBetween(uint32_t before, uint32_t after) {
  // Replays the generator's recurrence, wrapping modulo 2^32, until it meets the later state: 0
  // when the states are equal, -1 when 16 steps do not reach it.
  uint32_t x = before;
  for (int n = 0; n <= 16; ++n) {
    if (x == after) return n;
    x = x * 214013u + 2531011u;
  }
  return -1;
}

class ScreenShakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLap_ = LapTime;
    savedInterval_ = IntervalFlags[kEvery50Ms];
    // Off by default: the knock-down test takes a number of its own on a tick, which would shift
    // the stream.
    IntervalFlags[kEvery50Ms] = 0;
    platform::SRand(7);
    ScreenShake = ScreenShakeRecord{};
  }
  void TearDown() override {
    LapTime = savedLap_;
    IntervalFlags[kEvery50Ms] = savedInterval_;
    ScreenShake = ScreenShakeRecord{};
  }
  double savedLap_ = 0.0;
  int savedInterval_ = 0;
};

// A phase of zero length is skipped at the start, except the decay: with all three times zero the
// shake still begins there, and the next update ends it.
TEST_F(ScreenShakeTest, AShakeStartsInItsFirstPhaseThatHasTime) {
  struct Case {
    float attack, hold, decay;
    int32_t phase;
  } cases[] = {{0.1f, 0.2f, 0.3f, kShakeAttack}, {0.0f, 0.2f, 0.3f, kShakeHold}, {0.0f, 0.0f, 0.3f, kShakeDecay},
               {0.0f, 0.0f, 0.0f, kShakeDecay}};
  for (const Case& c : cases) {
    StartScreenShake(c.attack, c.hold, c.decay, 2.0f);
    EXPECT_EQ(ScreenShake.phase, c.phase) << c.attack << " " << c.hold << " " << c.decay;
    EXPECT_EQ(ScreenShake.phaseTime, 0.0f);
  }
}

TEST_F(ScreenShakeTest, AllTimesZeroEndsAfterOneStillUpdate) {
  LapTime = 0.02;
  StartScreenShake(0.0f, 0.0f, 0.0f, 3.0f);
  UpdateScreenShake();
  EXPECT_EQ(ScreenShake.phase, kShakeOff);
  EXPECT_EQ(ShakeOffset.x, 0.0f);
  EXPECT_EQ(ShakeOffset.y, 0.0f);
  EXPECT_EQ(ShakeOffset.z, 0.0f);
  // A decay of zero length invites 0/0 in the envelope, which would show here as NaN.
  EXPECT_FALSE(std::isnan(ShakeRotation.w));
}

TEST_F(ScreenShakeTest, TheDisplacementFallsWithinItsShrinkingBound) {
  LapTime = 0.01;
  StartScreenShake(0.0f, 0.0f, 0.15f, 2.0f);
  int frames = 0;
  // The limit of 100 keeps a shake that never ends from hanging the test.
  while (ScreenShake.phase != kShakeOff && frames < 100) {
    // Taken from the time before the update: 2.0 at frame 0, about 1.33 at frame 5, and only the
    // rounding allowance of 1e-5 at frame 15.
    const float bound = 2.0f * (1.0f - static_cast<float>(frames) * 0.01f / 0.15f) + 1e-5f;
    UpdateScreenShake();
    for (float v : {ShakeOffset.x, ShakeOffset.y, ShakeOffset.z}) {
      EXPECT_LE(std::fabs(v), bound) << "frame " << frames;
      EXPECT_LE(std::fabs(v), 2.0f);
    }
    ++frames;
  }
  // 0.15 s at 0.01 s a frame: the sum of the single-precision steps may
  // fall just short of 0.15 after 15 frames.
  EXPECT_GE(frames, 15);
  EXPECT_LE(frames, 16);
}

TEST_F(ScreenShakeTest, TheEnvelopeRisesHoldsAndFalls) {
  LapTime = 0.05;
  StartScreenShake(0.1f, 0.1f, 0.1f, 1.0f);
  // Each phase lasts two updates of 0.05 s and is read after the update, so the second already
  // shows the hold and the sixth shows the shake off.
  const int32_t phases[] = {kShakeAttack, kShakeHold, kShakeHold, kShakeDecay, kShakeDecay, kShakeOff};
  for (int32_t expected : phases) {
    UpdateScreenShake();
    EXPECT_EQ(ScreenShake.phase, expected);
  }
}

TEST_F(ScreenShakeTest, OnlyAStrongRisingOrHeldShakeOnATickTestsTheKnockDown) {
  struct Case {
    const char* name;
    float attack, amplitude;
    int tick;
    int draws;
  } cases[] = {
      {"held at 4 on a tick", 0.05f, 4.0f, 1, 7},
      {"held at 4 off the tick", 0.05f, 4.0f, 0, 6},
      {"3.9 never", 0.05f, 3.9f, 1, 6},
      {"decay only never", 0.0f, 50.0f, 1, 6},
  };
  for (const Case& c : cases) {
    LapTime = 0.05;
    // With no attack time the shake begins in its hold, and there even amplitude 50 on a tick is
    // expected to leave the count at 6.
    StartScreenShake(c.attack, 1.0f, 0.5f, c.amplitude);
    UpdateScreenShake();  // the attack phase ends; the next frame is held
    // Raised only after the first update, so that the count covers a single update on the tick.
    IntervalFlags[kEvery50Ms] = c.tick;
    const uint32_t before = platform::RandState();
    UpdateScreenShake();
    // Six numbers go to every update here; a seventh is the knock-down test.
    EXPECT_EQ(DrawsBetween(before, platform::RandState()), c.draws) << c.name;
    IntervalFlags[kEvery50Ms] = 0;
  }
}

TEST_F(ScreenShakeTest, TheCameraIsDisplacedOnlyWhileDrawn) {
  Frame camera(WorldFrame(), Vec3{10.0f, 20.0f, 30.0f}, QuatFromEuler(0.0f, 0.5f, 0.0f), 1.0f);
  LapTime = 0.01;
  StartScreenShake(0.0f, 1.0f, 0.0f, 3.0f);
  UpdateScreenShake();
  ApplyScreenShake(&camera);
  Vec3 p;
  FrameGetPosition(&p, &camera, WorldFrame());
  // The camera is turned by 0.5, so these sums hold only if the offset is added along the world's
  // axes and not the camera's own.
  EXPECT_FLOAT_EQ(p.x, 10.0f + ShakeOffset.x);
  EXPECT_FLOAT_EQ(p.y, 20.0f + ShakeOffset.y);
  EXPECT_FLOAT_EQ(p.z, 30.0f + ShakeOffset.z);
  // Must undo both the shift and the turn, or the shake would build up in the camera from frame to
  // frame.
  RemoveScreenShake(&camera);
  FrameGetPosition(&p, &camera, WorldFrame());
  EXPECT_FLOAT_EQ(p.x, 10.0f);
  EXPECT_FLOAT_EQ(p.z, 30.0f);
  Quaternion q;
  FrameGetOrientation(&q, &camera, WorldFrame());
  const Quaternion start = QuatFromEuler(0.0f, 0.5f, 0.0f);
  EXPECT_NEAR(q.y, start.y, 1e-6f);
  EXPECT_NEAR(q.w, start.w, 1e-6f);

  ScreenShake = ScreenShakeRecord{};  // no shake: the camera stays put
  ApplyScreenShake(&camera);
  FrameGetPosition(&p, &camera, WorldFrame());
  EXPECT_FLOAT_EQ(p.y, 20.0f);
  RemoveScreenShake(&camera);
}

}  // namespace
