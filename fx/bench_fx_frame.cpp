// The effect framework's share of a frame: the 13 level lists and 200
// emitters (a third running in every pass, the rest in one zone pass each)
// through UpdateAll, the emitter step and DrawAll of 1 to 3 passes, and
// PurgeAll, next to a plain loop that makes the same virtual calls from an
// array, in one run. The counters give the framework frame against the
// plain loop and the heap allocations per frame after warm-up.
#include "fx/fx_managers.h"
#include "render/bench/allocation_counter.h"
#include "shell/frame_state.h"
#include "view/view_services.h"
#include "weapons/world_objects.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kEmitters = 200;
constexpr const char* kPasses[] = {"XX", "AB", "CD"};
using Clock = std::chrono::steady_clock;

class BenchEmitter : public FXEmitter {
 public:
  explicit BenchEmitter(const char* code) {
    std::memcpy(passCode, code, 2);
    flags |= kEmitterInfiniteLife;
  }
  FXEmitter* GetObject() override { return this; }
  void Update(int32_t frameNumber, float dt, const char* pass) override {
    if (!BeginUpdate(frameNumber, pass)) return;
    elapsed += dt;
  }
  float elapsed = 0.0f;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_EffectFrame(benchmark::State& state) {
  const int passes = int(state.range(0));
  GenManagerListRecord managers;
  GenManagerList = &managers;
  CreateFXLists(0);
  std::vector<FXEmitter*> plainEmitters;
  std::vector<FXList*> plainLists;
  for (int i = 0; i < kEmitters; ++i) {
    auto* e = new BenchEmitter(kPasses[i % 3]);
    managers.AddEmitter(e);
    plainEmitters.push_back(e);
  }
  for (FXList* l = FXListRegistryInstance->first; l; l = l->next) plainLists.push_back(l);
  LapTime = 0.02;
  const float dt = float(LapTime);
  Clock::duration framework{}, plain{};
  uint64_t allocations = 0;
  for (int warm = 0; warm < 3; ++warm) {
    ++FrameNumber;
    for (int p = 0; p < passes; ++p) DrawAllFXForPass(kPasses[p]);
  }
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    const auto t0 = Clock::now();
    ++FrameNumber;
    FXListRegistryInstance->UpdateAll(FrameNumber, dt);
    for (int p = 0; p < passes; ++p) DrawAllFXForPass(kPasses[p]);
    FXListRegistryInstance->PurgeAll(FrameNumber, dt);
    const auto t1 = Clock::now();
    allocations += HeapAllocationCount() - a0;
    ++FrameNumber;
    for (FXList* l : plainLists) l->Update(FrameNumber, dt);
    for (int p = 0; p < passes; ++p) {
      for (FXEmitter* e : plainEmitters) e->Update(FrameNumber, dt, kPasses[p]);
      for (FXList* l : plainLists) l->Draw(FrameNumber, dt, kPasses[p]);
    }
    for (FXList* l : plainLists) l->PurgeDead(FrameNumber, dt);
    const auto t2 = Clock::now();
    framework += t1 - t0;
    plain += t2 - t1;
  }
  const double frames = double(state.iterations());
  state.counters["framework_frame_us"] = Seconds(framework) * 1e6 / frames;
  state.counters["plain_loop_frame_us"] = Seconds(plain) * 1e6 / frames;
  state.counters["framework_vs_plain_loop"] = Seconds(framework) / Seconds(plain);
  state.counters["allocations_per_frame"] = double(allocations) / frames;
  FreeAllGenManagers();
  managers.Release();
  GenManagerList = nullptr;
}
BENCHMARK(BM_EffectFrame)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
