// A frame of the effect lists with 100 live action-point emitters (each
// emitting sparks ten times a second) and 20 body hits a second (a blood
// sheet and a flash each), next to the same frame without them, in one
// run; the heap allocations per frame after warm-up.
#include "fx/action_point_effects.h"
#include "fx/flash_effects.h"
#include "fx/fx_managers.h"
#include "fx/gerbe_effects.h"
#include "fx/hit_tables.h"
#include "fx/spark_effects.h"
#include "render/bench/allocation_counter.h"
#include "render/fx_polygon_pool.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "view/view_services.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Builds a small effect scene by hand, without loading level data, and times its frames with and
// without load. The rig points the global services at its own members, fills the managers with
// fixed settings, and undoes this when destroyed. Each frame optionally adds hits, then updates,
// steps the emitters, draws and purges. The benchmark warms the scene up, measures the loaded
// frames, frees the emitters and times an equal number of empty frames, so the two sums can be
// compared directly.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr int kEmitters = 100;
constexpr float kHitsPerSecond = 20.0f;
// At 30 frames a second, 20 hits a second make two thirds of a hit per frame, hence the carry kept
// in the rig.
constexpr float kFrameTime = 1.0f / 30.0f;

// The global pointers refer to members of this object, so it must outlive every frame run with
// them, and only one rig can be in use at a time.
struct ActionPointRig {
  ActionPointRig() {
    GenManagerList = &managers;
    FxPolygonPoolInstance = &pool;
    view.SetNear(1.0f);
    CurrentViewProjection = &view;
    auto* sparks = new EtincelleGenManager;
    auto* sheets = new GerbeGenManager;
    auto* flashes = new FlashGenManager;
    points = new ActionPointFXGenManager;
    body = new BulletHitBodyGenManager;
    for (FXGenManager* m : std::vector<FXGenManager*>{sparks, sheets, flashes, points, body}) managers.AddManager(m);
    auto* spark = static_cast<EtincelleGenerator*>(sparks->GetOrCreate("DEFAULT"));
    // A minimum of 1 with a range of 0 fixes the count, so the load does not vary with random
    // numbers. The zero ranges of the sheet below serve the same end.
    spark->countMin = 1;
    spark->countRange = 0;
    spark->collide = 0;
    auto* sheet = static_cast<GerbeGenerator*>(sheets->GetOrCreate("DEFAULT"));
    // Hold and fade together give a sheet a life of 0.5 seconds.
    sheet->hold = EffectRange{0.2f, 0.0f};
    sheet->fade = EffectRange{0.3f, 0.0f};
    sheet->startWidth = sheet->endWidth = EffectRange{10.0f, 0.0f};
    sheet->startHeight = sheet->endHeight = EffectRange{30.0f, 0.0f};
    sheet->alpha = EffectRange{1.0f, 0.0f};
    spray = static_cast<ActionPointFXGenerator*>(points->GetOrCreate("SPRAY"));
    // With the default range of 0 and a rate factor of 1, each emitter emits 10 times a second;
    // 100 emitters make 1000 a second, or about 33 per frame.
    spray->rateMin = 10.0f;
    spray->emitted = {spark};
    HitReferences& hit = body->GetOrCreateInFile("Body.Gen", -1, -1, kBodyFlag)->references;
    hit.AddIndependent({sheet, 1.0f});
    hit.AddIndependent({flashes->GetOrCreate("DEFAULT"), 1.0f});
    // Looked up once, after the file entry has been created above, so that the frames do not pay
    // for a search by name.
    table = FindLoadedImpactFile(body, "Body.Gen");
    CreateFXLists(0);
    spawn.position = Vec3{0, 0, 100};
    spawn.bounceDirection = Vec3{0, -1, -1};
  }
  ~ActionPointRig() {
    // The managers are freed while the global pointers are still set; those are cleared last,
    // before the members they refer to go away.
    FreeAllGenManagers();
    managers.Release();
    GenManagerList = nullptr;
    FxPolygonPoolInstance = nullptr;
    CurrentViewProjection = nullptr;
  }
  void StartEmitters() {
    // No ramp, so the full rate applies from the start. The one node serves as both origin and
    // action point, and there is no target, so the base direction is used.
    for (int i = 0; i < kEmitters; ++i)
      spray->StartEmitter("SPRAY", "XX", nullptr, &node, &node, 0.0f, 0.5f, 1.0f, nullptr, "", nullptr);
  }
  void Frame(bool hits) {
    // Empties the render lists so that what earlier frames drew does not pile up in them.
    ResetRenderLists(GlobalMeshRenderer);
    ++frame;
    if (hits) {
      hitCarry += kHitsPerSecond * kFrameTime;
      // The carry grows by about 0.67 a frame: the first frame makes no hit, the second reaches
      // 1.33, makes one and keeps 0.33. Over time this gives two hits in three frames.
      for (; hitCarry >= 1.0f; hitCarry -= 1.0f) BulletHitBodyGenManager::GenerateHit(table, 1, 2, 3, &spawn);
    }
    FXListRegistryInstance->UpdateAll(frame, kFrameTime);
    managers.StepEmitters(frame, kFrameTime, "XX");
    FXListRegistryInstance->DrawAll(frame, kFrameTime, "XX");
    FXListRegistryInstance->PurgeAll(frame, kFrameTime);
  }

  GenManagerListRecord managers;
  FxPolygonPool pool;
  ViewProjection view;
  ::Frame node{WorldFrame(), {0, 0, 100}, {0, 0, 0, 1}, 1.0f};
  ActionPointFXGenManager* points = nullptr;
  BulletHitBodyGenManager* body = nullptr;
  ActionPointFXGenerator* spray = nullptr;
  BodyImpactFile* table = nullptr;
  FXSpawnInfo spawn;
  float hitCarry = 0.0f;
  int32_t frame = 0;
};

void BM_FrameWithActionPointsAndBodyHits(benchmark::State& state) {
  ActionPointRig rig;
  rig.StartEmitters();
  // 60 frames are 2 seconds, four times the life of a sheet, so its numbers have settled and early
  // growth of the pools stays out of the allocation count.
  for (int warm = 0; warm < 60; ++warm) rig.Frame(true);
  Clock::duration loaded{};
  uint64_t allocations = 0;
  for (auto _ : state) {
    // The allocation counter is read outside the timed span, so reading it does not add to the
    // frame time.
    const uint64_t a0 = HeapAllocationCount();
    const auto t0 = Clock::now();
    rig.Frame(true);
    loaded += Clock::now() - t0;
    allocations += HeapAllocationCount() - a0;
  }
  // The same frames without emitters and hits.
  rig.managers.FreeEmitters();
  CreateFXLists(0);
  for (int warm = 0; warm < 10; ++warm) rig.Frame(false);
  const auto t0 = Clock::now();
  // Runs as many frames as the measured loop did, so one divisor serves both averages. It lies
  // after that loop and is therefore timed by hand, outside the library's own figure.
  for (int64_t i = 0; i < int64_t(state.iterations()); ++i) rig.Frame(false);
  const Clock::duration empty = Clock::now() - t0;
  const double frames = double(state.iterations());
  state.counters["loaded_frame_us"] = Seconds(loaded) * 1e6 / frames;
  state.counters["empty_frame_us"] = Seconds(empty) * 1e6 / frames;
  // Both times cover the same number of frames, so their plain ratio is the cost per frame
  // relative to an empty one; 3 would mean three times as long.
  state.counters["loaded_vs_empty"] = Seconds(loaded) / Seconds(empty);
  state.counters["allocations_per_frame"] = double(allocations) / frames;
}
BENCHMARK(BM_FrameWithActionPointsAndBodyHits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
