// Mesh surface effects: the emitter step of a frame with 5 emitters (3 on
// a static panel of 128 faces choosing faces near the view or by facing,
// 2 on a skinned panel of two bones) at 60 effects a second each, next to
// the same step without them, in one run; the effects started and the heap
// allocations per frame after warm-up (the per-step arrays are pooled).
#include "fx/gen_manager_list.h"
#include "fx/mesh_surface_effects.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "render/bench/allocation_counter.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using SurfaceClock = std::chrono::steady_clock;
double SurfaceSeconds(SurfaceClock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr float kSurfaceFrame = 1.0f / 30.0f;
constexpr int kCells = 8;

// Counts what the emitters start instead of starting it.
class CountingEffect : public FXGenerator {
 public:
  CountingEffect() : FXGenerator("COUNT") {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "CountingEffect"; }
  void Generate(FXSpawnInfo*) override { ++started; }
  int64_t started = 0;
};

// 2 x kCells x kCells faces facing -z, 40 across; the upper half of the
// vertices on bone 1.
void BuildSurface(CompiledMesh& mesh) {
  const float step = 40.0f / float(kCells);
  for (int y = 0; y <= kCells; ++y)
    for (int x = 0; x <= kCells; ++x) {
      mesh.vertices.push_back(Vec3{-20 + step * x, -20 + step * y, 100});
      mesh.vertexBones.push_back(y > kCells / 2 ? 1 : 0);
    }
  mesh.vertexCount = uint32_t(mesh.vertices.size());
  const auto at = [&](int x, int y) { return uint16_t(y * (kCells + 1) + x); };
  for (int y = 0; y < kCells; ++y)
    for (int x = 0; x < kCells; ++x) {
      mesh.indices.insert(mesh.indices.end(), {at(x, y), at(x + 1, y + 1), at(x + 1, y)});
      mesh.indices.insert(mesh.indices.end(), {at(x, y), at(x, y + 1), at(x + 1, y + 1)});
    }
  mesh.faceCount = uint32_t(mesh.indices.size() / 3);
  mesh.facePlanes.assign(mesh.faceCount, Plane{{0, 0, -1}, -100});
}

void BM_MeshSurfaceStep(benchmark::State& state) {
  const bool withEmitters = state.range(0) != 0;
  GenManagerListRecord managers;
  GenManagerListRecord* saved = GenManagerList;
  GenManagerList = &managers;
  ViewProjection view;
  ViewProjection* savedView = CurrentViewProjection;
  CurrentViewProjection = &view;
  auto* kind = new MeshFXGenManager;
  managers.AddManager(kind);
  CountingEffect counter;
  auto* near = static_cast<MeshFXGenerator*>(kind->GetOrCreate("NEAR"));
  auto* facing = static_cast<MeshFXGenerator*>(kind->GetOrCreate("FACING"));
  for (MeshFXGenerator* g : {near, facing}) {
    g->effectsPerSecond = EffectRange{60.0f, 0.0f};
    g->AddReference(&counter);
  }
  facing->onlyWithDirection = 1;
  facing->directionTolerance = 0.5f;
  CompiledMesh surface;
  BuildSurface(surface);
  MeshObject body;
  for (int b = 0; b < 2; ++b)
    body.nodes.push_back(std::make_unique<MeshNode>(&body.frame, Vec3{0, float(b) * 10, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  if (withEmitters) {
    near->CreateEmitter("XX", "", &surface, WorldFrame(), Vec3{0, 0, -1}, 0, 0, 1);
    near->CreateEmitter("XX", "", &surface, WorldFrame(), Vec3{0, 0, -1}, 0, 0, 1);
    facing->CreateEmitter("XX", "", &surface, WorldFrame(), Vec3{0, 0, -1}, 0, 0, 1);
    near->CreateAnyPassEmitter("", &surface, &body, Vec3{0, 0, -1}, 0, 0, 1);
    near->CreateAnyPassEmitter("", &surface, &body, Vec3{0, 0, -1}, 0, 0, 1);
  }
  int32_t frame = 0;
  for (int warm = 0; warm < 5; ++warm) managers.StepEmitters(++frame, kSurfaceFrame, "XX");
  counter.started = 0;
  uint64_t allocations = 0;
  SurfaceClock::duration spent{};
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    const auto t0 = SurfaceClock::now();
    managers.StepEmitters(++frame, kSurfaceFrame, "XX");
    spent += SurfaceClock::now() - t0;
    allocations += HeapAllocationCount() - a0;
  }
  const double frames = double(state.iterations());
  state.counters["step_us"] = SurfaceSeconds(spent) * 1e6 / frames;
  state.counters["effects_per_frame"] = double(counter.started) / frames;
  state.counters["allocations_per_frame"] = double(allocations) / frames;
  managers.Release();
  GenManagerList = saved;
  CurrentViewProjection = savedView;
}
// 0: the step without emitters; 1: with the five.
BENCHMARK(BM_MeshSurfaceStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
