// Wall hits through the bullet-hits-wall table (a flash, a decal and five
// sparks each) per second, and a frame of the effect lists with 50 live
// spark groups and 200 decals next to the same frame without them, in one
// run; the heap allocations per frame after warm-up.
#include "fx/flash_effects.h"
#include "fx/fx_managers.h"
#include "fx/impact_effects.h"
#include "fx/spark_effects.h"
#include "fx/wall_hit_table.h"
#include "render/bench/allocation_counter.h"
#include "render/fx_polygon_pool.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "resources/scene/compiled_mesh.h"
#include "view/view_services.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The managers and lists of a level, a view, a pool and a wall to hit.
struct HitRig {
  // Sets the globals first, then fills the managers, and creates the lists last. The managers made
  // with new are handed to the record, and the rig does not delete them itself.
  HitRig() {
    GenManagerList = &managers;
    FxPolygonPoolInstance = &pool;
    view.SetNear(1.0f);
    CurrentViewProjection = &view;
    auto* sparks = new EtincelleGenManager;
    auto* impacts = new ImpactGenManager;
    auto* flashes = new FlashGenManager;
    managers.AddManager(sparks);
    managers.AddManager(impacts);
    managers.AddManager(flashes);
    table = new BulletHitWallGenManager;
    managers.AddManager(table);
    auto* spark = static_cast<EtincelleGenerator*>(sparks->GetOrCreate("DEFAULT"));
    // A minimum of 5 with a range of 0 makes the count exactly five, so that each hit costs the
    // same.
    spark->countMin = 5;
    spark->countRange = 0;
    spark->collide = 0;
    auto* impact = static_cast<ImpactGenerator*>(impacts->GetOrCreate("DEFAULT"));
    impact->stay = EffectRange{0.01f, 0.0f};  // gone by the next frame
    impact->disappear = EffectRange{0.01f, 0.0f};
    // Keyed -1, -1 although BM_WallHits asks for 0, 0, 0, so that benchmark rests on the table
    // falling back to this entry.
    BulletHitWallGenerator* entry = table->GetOrCreate(-1, -1, kSurfaceMaterial);
    // Each of the three effects has its own weight of 1, so a hit starts all of them and not one
    // picked from the three.
    entry->independent = {{spark, 1.0f}, {impact, 1.0f}, {flashes->GetOrCreate("DEFAULT"), 1.0f}};
    CreateFXLists(0);
    // The spawn record is filled once and used again for each hit. Its owner is an empty mesh, a
    // member that lives as long as the rig.
    spawn.ownerModel = &wall;
    spawn.position = Vec3{0, 0, 100};
    spawn.normal = Vec3{0, 0, -1};
    spawn.bounceDirection = Vec3{0, -1, -1};
  }
  // Frees the managers while the pool and the record are still reachable, then clears the globals
  // that point at members.
  ~HitRig() {
    FreeAllGenManagers();
    managers.Release();
    GenManagerList = nullptr;
    FxPolygonPoolInstance = nullptr;
    CurrentViewProjection = nullptr;
  }
  void Frame(float dt) {
    ResetRenderLists(GlobalMeshRenderer);
    ++frame;
    FXListRegistryInstance->UpdateAll(frame, dt);
    FXListRegistryInstance->DrawAll(frame, dt, "XX");
    FXListRegistryInstance->PurgeAll(frame, dt);
  }

  GenManagerListRecord managers;
  FxPolygonPool pool;
  ViewProjection view;
  CompiledMesh wall;
  BulletHitWallGenManager* table = nullptr;
  FXSpawnInfo spawn;
  int32_t frame = 0;
};

void BM_WallHits(benchmark::State& state) {
  HitRig rig;
  for (auto _ : state) {
    rig.table->GenerateHit(0, 0, 0, &rig.spawn);
    // Ageing and purging stay out of the measured time, but they must happen, or effects would
    // pile up and each hit would meet fuller lists than the one before.
    state.PauseTiming();
    rig.Frame(100.0f);  // everything but the decals ends
    state.ResumeTiming();
  }
  state.counters["hits_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WallHits)->Unit(benchmark::kMicrosecond);

void BM_FrameWithSparksAndDecals(benchmark::State& state) {
  HitRig rig;
  // Both list pointers are good only until CreateFXLists replaces the lists further down; they may
  // not be used after that.
  auto* sparks = static_cast<EtincelleFXList*>(FXListRegistryInstance->FindList(EtincelleFXList::kName));
  auto* impacts = static_cast<ImpactsFXList*>(FXListRegistryInstance->FindList(ImpactsFXList::kName));
  Frame placement;
  for (int g = 0; g < 50; ++g) {
    // A code of its own, "P0" to "P49", keeps each group of five apart: 50 groups and 250 sparks
    // in all.
    const std::string code = "P" + std::to_string(g);
    for (int s = 0; s < 5; ++s)
      sparks->AddSpark(code.c_str(), 1e6f, nullptr, Vec3{float(s), 0, 100}, Vec3{1, 0, 0}, 10.0f, 1.0f, 0.2f, 0,
                       0.1f, 0.1f);
  }
  // i % 7 goes through 0 to 6 in turn. All 200 decals share one placement, so they lie on the same
  // spot.
  for (int i = 0; i < 200; ++i)
    impacts->AddImpact(&rig.wall, WorldFrame(), &placement, i % 7, nullptr, 5.0f, 1e6f, 1.0f, 1.0f, 0.0f, "XX", "XX");
  // Ten frames let the lists and render arrays grow to their working size before allocations are
  // counted.
  for (int warm = 0; warm < 10; ++warm) rig.Frame(1.0f / 30.0f);
  Clock::duration loaded{};
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    const auto t0 = Clock::now();
    rig.Frame(1.0f / 30.0f);
    loaded += Clock::now() - t0;
    allocations += HeapAllocationCount() - a0;
  }
  // The same frames over fresh, empty lists.
  CreateFXLists(0);
  for (int warm = 0; warm < 10; ++warm) rig.Frame(1.0f / 30.0f);
  const auto t0 = Clock::now();
  // Runs as many frames as the timed loop did, so both totals can be divided by the same number
  // and their ratio compares like with like.
  for (int64_t i = 0; i < int64_t(state.iterations()); ++i) rig.Frame(1.0f / 30.0f);
  const Clock::duration empty = Clock::now() - t0;
  const double frames = double(state.iterations());
  state.counters["loaded_frame_us"] = Seconds(loaded) * 1e6 / frames;
  state.counters["empty_frame_us"] = Seconds(empty) * 1e6 / frames;
  state.counters["loaded_vs_empty"] = Seconds(loaded) / Seconds(empty);
  state.counters["allocations_per_frame"] = double(allocations) / frames;
}
BENCHMARK(BM_FrameWithSparksAndDecals)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
