// A credits frame (the tunnel's two layers of 1440 quads and a roll of
// pictures and texts smeared at the bottom edge) and a loading frame of the
// corner look (the reference), on the fake device in counting mode, in one
// run: time, draw calls and heap allocations per frame after warm-up.
#include "frontend/credit_roll.h"
#include "frontend/credits.h"
#include "frontend/loading_screen.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "platform/fonts.h"
#include "platform/platform.h"
#include "render/bench/allocation_counter.h"
#include "render/material_states.h"
#include "shell/clock.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_support.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kWarmUpFrames = 5;

// The lambda runs once. A failed open is remembered as null, so both benchmarks then skip without
// trying again. An opened rig is never deleted, which keeps the global device pointers valid until
// the process ends.
devicetest::DeviceRig* Device() {
  static devicetest::DeviceRig* rig = [] {
    auto* r = new devicetest::DeviceRig();
    std::string why;
    if (!r->Open(800, 600, 32, true, &why, &platform::fake::Use())) return static_cast<devicetest::DeviceRig*>(nullptr);
    Zentrik::D3DDeviceObject = Zentrik::D3DViewportObject = &r->device();
    GlobalMaterialStates.InitDeviceStates();
    GlobalMaterialStates.blendingAllowed = true;
    ScreenWidth = 800, ScreenHeight = 600;
    // With no automatic step, the credits benchmark moves the fake time itself through
    // AdvanceTime.
    platform::fake::SetAutoStep(0);
    ClockInit();
    return r;
  }();
  return rig;
}

// Turns totals over the timed loop into per-frame averages: 1200 draws in 100 iterations are
// reported as 12.
void Report(benchmark::State& state, uint64_t draws, uint64_t allocations) {
  const double frames = double(state.iterations());
  state.counters["draws/frame"] = benchmark::Counter(double(draws) / frames);
  state.counters["allocations/frame"] = benchmark::Counter(double(allocations) / frames);
}

void BM_LoadingFrame(benchmark::State& state) {
  if (!Device()) return state.SkipWithError("no fake device");
  platform::fake::SetDeviceCounting(true);
  OpenLoadingScreen(0);
  LapTime = kFrameSeconds;
  for (int i = 0; i < kWarmUpFrames; ++i) CurrentLoadingScreen->Frame(50);
  // Both baselines are read after the warm-up, so what the first frames allocate or draw is left
  // out.
  const uint64_t draws0 = platform::fake::DeviceCounts().drawCalls, allocations0 = HeapAllocationCount();
  for (auto _ : state) {
    // Set again before each frame, so every measured frame starts from the same point of the fade
    // whatever the previous one did to the timer.
    CurrentLoadingScreen->timeLeft = 0.5f;  // mid-fade: the overlay too
    CurrentLoadingScreen->Frame(50);
  }
  // The arguments are evaluated before Report runs, so allocations made while storing the counters
  // are not counted.
  Report(state, platform::fake::DeviceCounts().drawCalls - draws0, HeapAllocationCount() - allocations0);
  delete CurrentLoadingScreen;
  // The library may call this function several times while it settles the iteration count. Each
  // call opens its own screen and leaves no dangling pointer behind.
  CurrentLoadingScreen = nullptr;
}
BENCHMARK(BM_LoadingFrame)->Unit(benchmark::kMicrosecond);

void BM_CreditsFrame(benchmark::State& state) {
  if (!Device()) return state.SkipWithError("no fake device");
  platform::fake::SetDeviceCounting(true);
  BuildCredits(0);
  // The reference is good only until DestroyCredits at the end, so the frame lambda must not be
  // used after that.
  CreditRoll& roll = *Credits->roll;
  roll.LoadPicture("Logo", "crlogo.tga");
  // Each round adds one picture and two texts, nine elements in all.
  for (int i = 0; i < 3; ++i) {
    roll.AddPicture("Logo");
    roll.AddText("QUELLMIRE", Credits->captionFont.get(), 24);
    roll.AddText("THE QUELLMIRE DEVELOPERS", Credits->nameFont.get(), 34);
  }
  Credits->fadeInTimer = 0.0f;
  const auto frame = [&] {
    // Places the elements afresh each frame, so the roll's own movement cannot carry them away
    // from the bottom edge during a long run. Element 0 sits at 0.92 and element 8 at 1.00.
    for (size_t i = 0; i < roll.elements.size(); ++i) roll.elements[i]->y = 0.92f + 0.01f * float(i);
    // Time moves by exactly one 60 Hz frame before each credits step, so the work does not depend
    // on how fast the machine runs the loop.
    platform::fake::AdvanceTime(kFrameSeconds);
    CreditsFrame(&CreditsTask);
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  const uint64_t draws0 = platform::fake::DeviceCounts().drawCalls, allocations0 = HeapAllocationCount();
  for (auto _ : state) frame();
  Report(state, platform::fake::DeviceCounts().drawCalls - draws0, HeapAllocationCount() - allocations0);
  // Comes after the counts are taken, so the teardown is not in them. The next call builds the
  // credits anew.
  DestroyCredits();
}
BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
