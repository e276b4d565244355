// The fake backend's wave output and timers. By default they run by
// themselves as fast as they are fed (a device thread reports each buffer
// done as soon as it is queued; a timer thread ticks without waiting), so
// the game plays its movies on `fake`. Tests step them by hand instead:
// each buffer is reported done and each tick runs when the test says so,
// on the test's thread. Benchmarks pace them in real time.
#pragma once

#include "platform/wave_output.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::fake {

enum class MediaPacing {
  kAtOnce,    // device and timer threads run as fast as they are fed
  kByHand,    // CompleteWaveBuffers and TickTimers step them
  kRealTime,  // buffers last their playing time, ticks come every period
};
void SetMediaPacing(MediaPacing pacing);

// By hand: reports up to `count` queued buffers of the open wave output
// done, in order, on this thread; returns how many there were.
int CompleteWaveBuffers(int count = 1);
int QueuedWaveBuffers();
// By hand: runs one tick of every running timer on this thread; returns
// how many ran.
int TickTimers();

// Every call, e.g. "Open 22050Hz 1ch 16bit", "Write 2940", "Reset",
// "Close", "StartTimer 66", "KillTimer".
std::vector<std::string> WaveOutputCalls();
// The bytes of every buffer reported done by playing (not by Reset), in
// order.
std::vector<uint8_t> PlayedWaveBytes();
int PlayedWaveBufferCount();
// The next `times` calls of "Open", "Write" or "StartTimer" fail (Open and
// Write with `code`).
void FailWaveOutputCall(const std::string& call, int32_t code = wave::kError, int times = 1);

// Back to the start state (called by Reset()).
void ResetWaveOutput();

WaveOutput& FakeWaveOutputInstance();

}  // namespace platform::fake
