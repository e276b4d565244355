/*
 * Tests the clock, the pausable game time and the processor detection against the fake platform,
 * so that no result depends on the real machine. The fixture freezes the fake clock, and each test
 * then moves it by hand or gives it a step. The detection test fills in fake CPUID leaves and
 * compares the resulting feature word.
 */
#include "shell/clock.h"

#include "platform/fake/fake_platform.h"
#include "shell/processor_detect.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    // With no automatic step, time changes only when a test sets it, which allows exact expected
    // values.
    platform::fake::SetAutoStep(0);
    ClockInit();
    // Game time is a global, so a pause left by an earlier test has to be wiped.
    GameTime = GameClock{};
  }
};

TEST_F(ClockTest, ClockNowFollowsThePlatformCounter) {
  platform::fake::SetTime(12.25);
  EXPECT_DOUBLE_EQ(ClockNow(), 12.25);
  EXPECT_EQ(ClockUsesTsc, 0);
}

TEST_F(ClockTest, PauseAndResumeSkipThePausedSpan) {
  platform::fake::SetTime(10.0);
  ResumeGameTime();
  EXPECT_DOUBLE_EQ(GameTimeNow(), 0.0);
  platform::fake::SetTime(13.0);
  EXPECT_DOUBLE_EQ(GameTimeNow(), 3.0);

  PauseGameTime();
  EXPECT_DOUBLE_EQ(GameTime.frozen, 3.0);
  platform::fake::SetTime(20.0);
  PauseGameTime();  // a second pause keeps the first frozen value
  EXPECT_DOUBLE_EQ(GameTime.frozen, 3.0);

  // The 7 seconds from 13 to 20 do not count. Game time goes on from 3.0, and 1.5 seconds later it
  // reads 4.5.
  ResumeGameTime();
  EXPECT_DOUBLE_EQ(GameTimeNow(), 3.0);
  EXPECT_DOUBLE_EQ(FrameGameTime, 3.0);
  platform::fake::SetTime(21.5);
  EXPECT_DOUBLE_EQ(GameTimeNow(), 4.5);
}

TEST_F(ClockTest, MeasuresTheTimeStampCounterAgainstTheClock) {
  // The measurement needs a clock that advances, so the fixture's frozen one gets a small step. A
  // counter of 733 million ticks a second must come back as 733, give or take 1.
  platform::fake::SetAutoStep(0.00001);
  platform::fake::SetTimeStampPerSecond(733e6);
  EXPECT_NEAR(MeasureCpuSpeed(), 733u, 1u);
}

// The reverse of what GetCpuVendor does: "GenuineIntel" is split into "Genu" in EBX, "ineI" in EDX
// and "ntel" in ECX. The text must have at least 12 characters, because 12 bytes are copied.
platform::CpuidRegisters Vendor(const char* text) {
  platform::CpuidRegisters r;
  r.eax = 1;
  std::memcpy(&r.ebx, text, 4);
  std::memcpy(&r.edx, text + 4, 4);
  std::memcpy(&r.ecx, text + 8, 4);
  return r;
}

TEST_F(ClockTest, ProcessorFeaturesFromCpuid) {
  struct Case {
    const char* name;
    bool hasCpuid;
    const char* vendor;
    uint32_t signature;
    uint32_t leaf1Edx;
    uint32_t extendedEdx;
    bool sseFaults;
    uint32_t expected;
  };
  // The alias bit is left out on purpose of the input: rows that keep SSE expect detection to add
  // it. The AMD row puts these bits in leaf 1 and other bits in the extended leaf, which shows
  // that leaf 1 is ignored there.
  const uint32_t sse = kCpuFeatureSse | kCpuFeatureSse2 | kCpuFeatureCmov | kCpuFeatureTsc;
  const Case cases[] = {
      {"no cpuid", false, "GenuineIntel", 0x672, sse, 0, false, 1},
      {"unknown vendor", true, "SomeOtherCPU", 0x672, sse, 0, false, 1},
      {"intel with sse", true, "GenuineIntel", 0x681, sse, 0, false, sse | kCpuFeatureSseAlias},
      {"early 0x670 stepping 1", true, "GenuineIntel", 0x671, sse, 0, false, sse & ~kCpuFeatureSse},
      {"0x670 stepping 2 keeps sse", true, "GenuineIntel", 0x672, sse, 0, false,
       sse | kCpuFeatureSseAlias},
      {"os without sse state", true, "GenuineIntel", 0x681, sse, 0, true,
       sse & ~(kCpuFeatureSse | kCpuFeatureSse2)},
      {"amd uses the extended word", true, "AuthenticAMD", 0x681, sse, 0x80008010u, false,
       0x80008010u},
      {"cyrix", true, "CyrixInstead", 0x500, 0x8010, 0, false, 0x8010},
  };
  for (const Case& c : cases) {
    platform::fake::Reset();
    platform::fake::SetHasCpuid(c.hasCpuid);
    platform::fake::SetCpuidLeaf(0, Vendor(c.vendor));
    platform::CpuidRegisters leaf1;
    leaf1.eax = c.signature;
    leaf1.edx = c.leaf1Edx;
    platform::fake::SetCpuidLeaf(1, leaf1);
    platform::CpuidRegisters ext;
    ext.edx = c.extendedEdx;
    platform::fake::SetCpuidLeaf(0x80000001u, ext);
    platform::fake::SetSseFaults(c.sseFaults);
    // Detection reads the leaves at the moment of the call, so it must come after all the fake
    // values are set.
    DetectProcessor();
    EXPECT_EQ(ProcessorFeatures, c.expected) << c.name;
  }
}

}  // namespace
