/*
 * Pins the generator to its seed: one seed has a known sequence, and reseeding replays the same
 * stream.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

TEST(Random, FollowsTheFifteenBitGenerator) {
  platform::SRand(1);
  // The first values of the classic generator seeded with 1.
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int e : expected) EXPECT_EQ(platform::Rand(), e);
}

TEST(Random, SameSeedSameStream) {
  platform::SRand(12345);
  // Declarators are initialised left to right, so a holds the first draw.
  int a = platform::Rand(), b = platform::Rand();
  platform::SRand(12345);
  EXPECT_EQ(platform::Rand(), a);
  EXPECT_EQ(platform::Rand(), b);
  for (int i = 0; i < 1000; ++i) {
    int r = platform::Rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, platform::kRandMax);
  }
}
