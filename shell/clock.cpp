#include "shell/clock.h"

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/processor.h"

#include <cstdlib>

double ClockFrequency = 1e9;
uint8_t ClockUsesTsc = 0;

GameClock GameTime;
ClockRecord LevelClock;
double FrameGameTime = 0.0;

namespace {
struct ClockSetup {
  ClockSetup() { ClockInit(); }
} g_clockSetup;
}  // namespace

void ClockInit() {
  // The time-stamp counter is not a reliable clock on today's processors
  // (frequency changes, cores out of step): the platform's monotonic
  // counter serves instead.
  ClockUsesTsc = 0;
  uint64_t f = platform::Get().clock->Frequency();
  ClockFrequency = f ? static_cast<double>(f) : 1e9;
}

double ClockNow() {
  return static_cast<double>(platform::Get().clock->Counter()) / ClockFrequency;
}

uint32_t MeasureCpuSpeed() {
  platform::Backend& b = platform::Get();
  const uint64_t frequency = b.clock->Frequency();
  if (frequency < 10) return 0;
  // Counter spans of 50 and 1000 counts of a performance counter of a few
  // MHz; scaled so that the spans last as long on a faster counter.
  const uint64_t startSpan = frequency / 70000 + 1;   // about 14 us
  const uint64_t endSpan = frequency / 3500 + 1;      // about 286 us
  uint64_t totalMicros = 0, totalCycles = 0;
  uint32_t speeds[3] = {0, 0, 0};
  for (int tries = 1; tries <= 20; ++tries) {
    uint64_t t0 = b.clock->Counter(), t = t0;
    uint32_t s0 = b.processor->TimeStampLow();
    while (t - t0 < startSpan) {
      t = b.clock->Counter();
      s0 = b.processor->TimeStampLow();
    }
    t0 = t;
    uint64_t t1 = t;
    uint32_t s1 = s0;
    while (t1 - t0 < endSpan) {
      t1 = b.clock->Counter();
      s1 = b.processor->TimeStampLow();
    }
    // 64-bit arithmetic: the products overflow 32 bits on a fast counter.
    uint64_t e = ((t1 - t0) * 100000) / (frequency / 10);
    uint32_t c = s1 - s0;
    if (e == 0) continue;
    totalMicros += e;
    totalCycles += c;
    uint32_t f = static_cast<uint32_t>(c / e);
    if (c % e > e / 2) ++f;
    speeds[0] = speeds[1];
    speeds[1] = speeds[2];
    speeds[2] = f;
    if (tries >= 3) {
      int64_t sum = int64_t(speeds[0]) + speeds[1] + speeds[2];
      bool stable = true;
      for (uint32_t s : speeds)
        if (std::llabs(3 * int64_t(s) - sum) > 3) stable = false;
      if (stable) break;
    }
  }
  return totalMicros ? static_cast<uint32_t>(totalCycles / totalMicros) : 0;
}

double GameTimeNow() { return ClockNow() - GameTime.base + GameTime.offset; }

void PauseGameTime() {
  if (GameTime.frozen != 0.0) return;
  GameTime.accumulated = GameTime.accumulated + (ClockNow() - GameTime.base);
  GameTime.frozen = GameTime.offset + GameTime.accumulated;
}

void ResumeGameTime() {
  GameTime.offset = GameTime.frozen;
  GameTime.base = 0.0;
  GameTime.accumulated = 0.0;
  GameTime.frozen = 0.0;
  GameTime.base = ClockNow();
  FrameGameTime = ClockNow() - GameTime.base + GameTime.offset;
}
