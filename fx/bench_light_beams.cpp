// A frame of the light and beam effects: 30 halos with a two-element lens
// flare each, 10 lasers and 5 lightning bolts over 1, 2 and 3 passes (one
// third of the halos and bolts in each pass's group), next to the same
// frame over empty lists, in one run: time, segment tests and polygons per
// frame, and the heap allocations per frame after warm-up.
#include "fx/eclair_effects.h"
#include "fx/fx_managers.h"
#include "fx/halo_lights.h"
#include "fx/laser_effects.h"
#include "fx/lens_flares.h"
#include "render/bench/allocation_counter.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
// Load files halo i and bolt i under kPasses[i % 3], while Frame draws from the front of the
// array, so a one-pass run asks for "XX" alone and leaves the other two groups updated but
// undrawn.
constexpr const char* kPasses[] = {"XX", "AB", "CD"};

struct GlowRig {
  GlowRig() {
    GenManagerList = &managers;
    view.SetNear(1.0f);
    CurrentViewProjection = &view;
    // Load and Frame reach the lists through FXListRegistryInstance, so they have to be created
    // before either is called.
    CreateFXLists(0);
  }
  // The managers are freed while GenManagerList still points at the record. The globals are
  // cleared because managers and view are members that end with the rig.
  ~GlowRig() {
    FreeAllGenManagers();
    managers.Release();
    GenManagerList = nullptr;
    CurrentViewProjection = nullptr;
  }
  void Load() {
    auto* halos = static_cast<HaloLightFXList*>(FXListRegistryInstance->FindList(HaloLightFXList::kName));
    auto* lasers = static_cast<LasersFXList*>(FXListRegistryInstance->FindList(LasersFXList::kName));
    for (int i = 0; i < 30; ++i) {
      auto* halo = new HaloInstance;
      // A grid of 6 columns by 5 rows, 20 apart: halo 0 is at (-50, -40) and halo 29 at (50, 40).
      halo->position = Vec3{float(i % 6) * 20.0f - 50.0f, float(i / 6) * 20.0f - 40.0f, 300.0f};
      halo->testPeriod = 4;
      // The counters start at 0 to 29 against a period of 4, so the halos begin at different
      // phases.
      halo->testCounter = uint32_t(i);
      auto* flare = new LensFlareInstance;
      for (float d : {0.5f, 1.5f}) {
        auto* e = new FlareElement;
        e->distance = d;
        e->baseWidth = e->baseHeight = 0.05f;
        flare->elements.push_back(e);
      }
      halo->lensFlares.push_back(flare);
      halos->AddHalo(halo, kPasses[i % 3]);
    }
    for (int i = 0; i < 10; ++i) {
      // The lasers all go under "XX", the pass that each of the three variants draws.
      LaserInstance* l =
          lasers->AddLaser(Vec3{float(i) * 10.0f - 50.0f, 20.0f, 100.0f}, Vec3{0, 0, 1}, nullptr, nullptr, 2, 2, "XX");
      l->period = 4;
    }
    EclairGenerator bolt("BENCH");
    bolt.fadeOut = EffectRange{1e6f, 0.0f};
    bolt.sections = 8;
    // i % 3 puts two bolts in "XX", two in "AB" and one in "CD".
    for (int i = 0; i < 5; ++i)
      bolt.CreateEclairAt(kPasses[i % 3], Vec3{-40, float(i) * 10.0f, 200}, Vec3{0, float(i) * 10.0f - 20.0f, 200},
                          Vec3{40, float(i) * 10.0f, 200}, true);
  }
  // Updates once and draws once per pass. The reset comes first so that the returned count covers
  // this frame alone; passes may not exceed the three entries of kPasses.
  size_t Frame(int passes, float dt) {
    ResetRenderLists(GlobalMeshRenderer);
    ++frame;
    FXListRegistryInstance->UpdateAll(frame, dt);
    for (int p = 0; p < passes; ++p) FXListRegistryInstance->DrawAll(frame, dt, kPasses[p]);
    FXListRegistryInstance->PurgeAll(frame, dt);
    return GlobalMeshRenderer.translucentPolygons.size();
  }

  GenManagerListRecord managers;
  ViewProjection view;
  int32_t frame = 0;
};

void BM_LightAndBeamFrame(benchmark::State& state) {
  const int passes = int(state.range(0));
  GlowRig rig;
  rig.Load();
  for (int warm = 0; warm < 10; ++warm) rig.Frame(passes, 1.0f / 30.0f);
  Clock::duration loaded{};
  uint64_t allocations = 0, polygons = 0;
  // GlowRayTests is a running total, so the loaded frames' share is a difference, taken before the
  // empty frames run.
  const uint64_t rays0 = GlowRayTests;
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    const auto t0 = Clock::now();
    polygons += rig.Frame(passes, 1.0f / 30.0f);
    loaded += Clock::now() - t0;
    allocations += HeapAllocationCount() - a0;
  }
  const uint64_t rays = GlowRayTests - rays0;
  // Replaces the loaded lists; Frame looks the registry up on each call, so the same code now runs
  // over empty ones.
  CreateFXLists(0);
  for (int warm = 0; warm < 10; ++warm) rig.Frame(passes, 1.0f / 30.0f);
  const auto t0 = Clock::now();
  for (int64_t i = 0; i < int64_t(state.iterations()); ++i) rig.Frame(passes, 1.0f / 30.0f);
  const Clock::duration empty = Clock::now() - t0;
  const double frames = double(state.iterations());
  state.counters["loaded_frame_us"] = Seconds(loaded) * 1e6 / frames;
  state.counters["empty_frame_us"] = Seconds(empty) * 1e6 / frames;
  state.counters["loaded_vs_empty"] = Seconds(loaded) / Seconds(empty);
  state.counters["ray_tests_per_frame"] = double(rays) / frames;
  state.counters["polygons_per_frame"] = double(polygons) / frames;
  state.counters["allocations_per_frame"] = double(allocations) / frames;
}
BENCHMARK(BM_LightAndBeamFrame)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
