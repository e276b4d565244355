// Spark spawning, stepping and drawing with a seeded generator.
#include "launcher_test_support.h"

#include "setup/launcher_pixels.h"
#include "setup/launcher_sparks.h"

namespace {

using namespace launcher_test;

// The tests seed the random generator, fill the pools of 50 burst and 200 stream sparks by
// spawning with -1, and compare the fields with values worked out from the same random numbers.
// Single sparks are then stepped, killed by hand and drawn into a small frame to fix their
// lifetime, their respawning and the clipping at the edges. The pools are global, so a test that
// fills them frees them at its end.
TEST(LauncherSparks, BurstAndStreamSparksDrawInTheirOrder) {
  platform::SRand(1234);
  int r[6];
  for (int& v : r) v = platform::Rand();
  // Seeding again replays the six numbers just recorded. The index into r is thus the order of the
  // draws, and changing that order in the spawn code changes every seeded picture.
  platform::SRand(1234);
  SpawnBurstSpark(-1);
  ASSERT_EQ(BurstSparks.size(), 50u);
  const SparkParticle& s = BurstSparks[0];
  // Remainders of 0 to 499 give steps from -0.01 to -0.06; the negative sign makes a burst spark
  // brighten, because a step is subtracted.
  EXPECT_EQ(s.intensityStep, float(-((r[0] % 500) * 0.05 / 499 + 0.01)));
  EXPECT_EQ(s.velocityY, float((r[1] % 500) * 1.4 / 499 - 0.7));
  EXPECT_EQ(s.velocityX, float((r[2] % 500) * 1.4 / 499 - 0.7));
  EXPECT_EQ(s.blue, r[3] % 50 + 100);
  EXPECT_EQ(s.green, r[4] % 50 + 100);
  EXPECT_EQ(s.red, r[5] % 50 + 150);
  EXPECT_EQ(s.positionX, 260.0f);
  EXPECT_EQ(s.positionY, 134.0f);
  EXPECT_EQ(s.intensity, 0.0f);

  platform::SRand(99);
  for (int& v : r) v = platform::Rand();
  platform::SRand(99);
  SpawnStreamSpark(-1);
  ASSERT_EQ(StreamSparks.size(), 200u);
  const SparkParticle& t = StreamSparks[0];
  EXPECT_EQ(t.intensityStep, float((r[0] % 500) * 0.03 / 499 + 0.01));
  EXPECT_EQ(t.velocityX, float((r[1] % 500) / 499.0 - 2));
  EXPECT_EQ(t.velocityY, 0.0f);
  EXPECT_EQ(t.positionY, float(r[2] % 148 + 60));
  EXPECT_EQ(t.positionX, 360.0f);
  EXPECT_EQ(t.blue, r[3] % 50 + 200);
  EXPECT_EQ(t.green, r[4] % 50 + 100);
  EXPECT_EQ(t.red, r[5] % 50 + 150);
  EXPECT_EQ(t.intensity, 1.0f);
  FreeSparks();
}

TEST(LauncherSparks, ABurstSparkLivesUntilItIsFullyBright) {
  for (auto [step, ticks] : {std::pair{0.06f, 17}, std::pair{0.01f, 101}}) {
    SparkParticle s;
    s.Init(200, 100, 100, 260, 134, 0.5f, -0.25f, -step, 0.0f);
    // The count starts at 1 because the step that ends the loop is not counted inside it. With
    // 0.06 a spark needs 1 / 0.06 = 16.7, so 17 ticks.
    int lived = 1;
    while (!s.Step()) ++lived;
    EXPECT_EQ(lived, ticks) << step;
    EXPECT_FLOAT_EQ(s.positionX, 260 + 0.5f * ticks);
  }
}

TEST(LauncherSparks, DeadSparksAreRespawnedInPlace) {
  platform::SRand(5);
  SpawnBurstSpark(-1);
  SpawnStreamSpark(-1);
  BurstSparks[7].intensity = 2.0f;
  BurstSparks[7].positionX = 1.0f;
  UpdateSparks();
  // Exactly the origin: a respawned spark is not moved in the tick that revives it.
  EXPECT_EQ(BurstSparks[7].positionX, 260.0f);
  EXPECT_EQ(BurstSparks[7].intensity, 0.0f);
  EXPECT_NE(BurstSparks[8].positionX + BurstSparks[8].positionY, 260.0f + 134.0f);
  // Stream sparks fade instead of brightening, so they die below 0 and start again at 1.
  StreamSparks[3].intensity = -1.0f;
  UpdateStreamSparks();
  EXPECT_EQ(StreamSparks[3].intensity, 1.0f);
  FreeSparks();
}

TEST(LauncherSparks, DrawingAddsTheColourAtItsIntensity) {
  std::vector<uint32_t> frame(16 * 8, 0x010101u);
  SparkParticle s;
  s.Init(200, 100, 50, 2.5f, 3.2f, 0, 0, 0, 1.0f);
  s.Draw(frame.data(), 16, 8);
  EXPECT_EQ(frame[4 * 16 + 3], SaturatingAdd(0x010101u, 0xC86432u));  // at (ceil x, ceil y)
  std::fill(frame.begin(), frame.end(), 0u);
  s.intensity = 0.5f;
  s.Draw(frame.data(), 16, 8);
  // Half of 200, 100 and 50 is 100, 50 and 25, or 0x64, 0x32 and 0x19.
  EXPECT_EQ(frame[4 * 16 + 3], 0x643219u);
  std::fill(frame.begin(), frame.end(), 0u);
  // Rounded up, these fall on column 16, row 8 and row -2. Without a column check the first would
  // land at index 32, the start of the next row.
  for (auto [x, y] : {std::pair{15.2f, 1.0f}, std::pair{1.0f, 7.01f}, std::pair{-0.5f, -2.0f}}) {
    s.Init(200, 100, 50, x, y, 0, 0, 0, 1.0f);
    s.Draw(frame.data(), 16, 8);
  }
  EXPECT_EQ(frame, std::vector<uint32_t>(16 * 8, 0u));
}

}  // namespace
