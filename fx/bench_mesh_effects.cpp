// Mesh effects and bursts: a frame of the effect lists with 100 thrown
// physics meshes started a second (each living 2 s), next to the same
// frame without them, in one run; a panel of 8 faces burst at each
// MaxTesslation from 1 to 6 (triangles made and time); the heap
// allocations per frame after warm-up.
#include "fx/explode_mesh_effects.h"
#include "fx/fx_managers.h"
#include "fx/mesh_effects.h"
#include "fx/polyphy_effects.h"
#include "render/bench/allocation_counter.h"
#include "render/fx_polygon_pool.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "render/vertex_batch.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "view/view_services.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr float kFrameSeconds = 1.0f / 30.0f;
// At 30 frames a second this is 3.33 meshes a frame, a fraction that Throw carries over in owed.
constexpr float kMeshesPerSecond = 100.0f;

// A grid of 2 x cells x cells faces in the plane z = 100, facing the eye,
// 40 across, with one material.
void BuildPanel(CompiledMesh& mesh, Material* material, int cells) {
  // With cells = 2 the step is 20, which gives vertices at -20, 0 and 20 on both axes: 9 vertices
  // and 8 faces.
  const float step = 40.0f / float(cells);
  for (int y = 0; y <= cells; ++y)
    for (int x = 0; x <= cells; ++x) mesh.vertices.push_back(Vec3{-20 + step * x, -20 + step * y, 100});
  mesh.vertexCount = uint32_t(mesh.vertices.size());
  // A row holds cells + 1 vertices, so for cells = 2 the middle vertex at(1, 1) is 4.
  const auto at = [&](int x, int y) { return uint16_t(y * (cells + 1) + x); };
  for (int y = 0; y < cells; ++y)
    for (int x = 0; x < cells; ++x) {
      // Both triangles of a cell share the diagonal from (x, y) to (x + 1, y + 1). For the first
      // cell at cells = 2 they are 0, 4, 1 and 0, 3, 4, wound alike so that the cross product of
      // their edges points to -z, as the face planes say.
      mesh.indices.insert(mesh.indices.end(), {at(x, y), at(x + 1, y + 1), at(x + 1, y)});
      mesh.indices.insert(mesh.indices.end(), {at(x, y), at(x, y + 1), at(x + 1, y + 1)});
    }
  mesh.faceCount = uint32_t(mesh.indices.size() / 3);
  // The plane distance is the dot product of the normal with a point on the face: -1 * 100 = -100.
  mesh.facePlanes.assign(mesh.faceCount, Plane{{0, 0, -1}, -100});
  mesh.cornerUVs.assign(size_t(mesh.faceCount) * 3, Vec2{0.5f, 0.5f});
  mesh.flags |= kMeshHasUVs;
  mesh.materials = {material};
  // One group covers the whole panel, and its count is 16 bits wide: 2 * cells * cells must stay
  // within 65535, so cells may be at most 181.
  mesh.materialFaceCounts = {uint16_t(mesh.faceCount)};
  mesh.materialGroupCount = 1;
  // Centre (0, 0, 100), then a radius of 29, just over the corner distance of 20 * sqrt(2) = 28.3,
  // then three unit axes and the half sizes 20, 20 and 1.
  mesh.bounds = {0, 0, 100, 29, 1, 0, 0, 0, 1, 0, 0, 0, 1, 20, 20, 1};
  // Comes last because it works from the finished mesh; arrays changed after this call would no
  // longer agree with it.
  BuildKernelCopies(mesh);
}

// The effect lists of a level, a view, the pools and a small model.
struct MeshRig {
  // Points the globals at the rig's own members before CreateFXLists runs. The mesh, the model
  // node and the globals all hold plain addresses of members, so a rig must stay where it was
  // built.
  MeshRig() {
    GenManagerList = &managers;
    FxPolygonPoolInstance = &pool;
    MaterialCacheInstance = &cache;
    UVArrayPool = &uvs;
    Vec3ArrayPool = &vec3s;
    view.SetNear(1.0f);
    CurrentViewProjection = &view;
    GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
    GlobalMeshRenderer.batch = &GlobalVertexBatch;
    bursts = new ExplodeMeshGenManager;
    managers.AddManager(bursts);
    material.diffuse = Vec4{1, 1, 1, 1};
    BuildPanel(mesh, &material, 2);
    model.nodes.push_back(std::make_unique<MeshNode>(&model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    model.nodes.back()->mesh = &mesh;
    CreateFXLists(0);
  }
  // Managers go first, while the pools and the material cache can still be reached through their
  // globals; after that no global may keep the address of a member.
  ~MeshRig() {
    FreeAllGenManagers();
    managers.Release();
    GenManagerList = nullptr;
    FxPolygonPoolInstance = nullptr;
    MaterialCacheInstance = nullptr;
    UVArrayPool = nullptr;
    Vec3ArrayPool = nullptr;
    CurrentViewProjection = nullptr;
  }
  // Emitters step between update and draw, so what they start can be drawn in the same frame, and
  // the purge waits until drawing is over.
  void Frame(float dt) {
    ResetRenderLists(GlobalMeshRenderer);
    GlobalVertexBatch.Reset();
    ++frame;
    FXListRegistryInstance->UpdateAll(frame, dt);
    GenManagerList->StepEmitters(frame, dt, "XX");
    FXListRegistryInstance->DrawAll(frame, dt, "XX");
    FXListRegistryInstance->PurgeAll(frame, dt);
  }
  // The meshes owed by this frame at 100 a second, thrown up and sideways.
  void Throw(float dt) {
    auto* list = static_cast<MeshFXList*>(FXListRegistryInstance->FindList(MeshFXList::kName));
    // Whole meshes are thrown and the rest is kept: the first frame owes 3.33 and throws 3, the
    // second owes 3.67 and throws 3, the third owes about 4. Between calls owed stays below 1.
    owed += dt * kMeshesPerSecond;
    for (; owed >= 1.0f; owed -= 1.0f) {
      // Runs through -4 to 4, so the sideways speed below lies between -80 and 80; the first mesh
      // gets -3, a speed of -60.
      const float side = float(++thrown % 9) - 4.0f;
      PhysicsMeshInstance* m =
          list->AddPhysicsMesh(&model, 30.0f, 2, 0.1f, 1.5f, 0.4f, 0.1f, 0.05f, 1.0f, Vec3{0, 0, 200},
                               Vec3{side * 20, -200, 0}, Quaternion{0, 0, 0, 1}, Quaternion{0, 0.05f, 0, 0.9987f},
                               0.01f, kDebrisCollide, "XX", "  ");
      m->flags |= kMeshScrollU1;
      m->scrollSpeed[kScrollU1] = 0.5f;
    }
  }

  GenManagerListRecord managers;
  FxPolygonPool pool;
  MaterialCache cache;
  BufferPool<Vec2> uvs{true};
  BufferPool<Vec3> vec3s{true};
  ViewProjection view;
  Material material;
  CompiledMesh mesh;
  MeshObject model;
  ExplodeMeshGenManager* bursts = nullptr;
  int32_t frame = 0;
  float owed = 0.0f;
  int thrown = 0;
};

void BM_FrameWithThrownMeshes(benchmark::State& state) {
  MeshRig rig;
  // With 100 meshes a second living 2 s each, about 200 are alive once the warm-up has outlasted
  // one lifetime.
  for (int warm = 0; warm < 90; ++warm) {  // 3 s: the live count is steady
    rig.Throw(kFrameSeconds);
    rig.Frame(kFrameSeconds);
  }
  Clock::duration loaded{};
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    const auto t0 = Clock::now();
    // Throwing is inside the timed span, so the loaded figure includes starting the new meshes as
    // well as running the live ones.
    rig.Throw(kFrameSeconds);
    rig.Frame(kFrameSeconds);
    loaded += Clock::now() - t0;
    allocations += HeapAllocationCount() - a0;
  }
  // The same frames over fresh, empty lists.
  CreateFXLists(0);
  // Frame is called without Throw from here on, which keeps the new lists empty.
  for (int warm = 0; warm < 10; ++warm) rig.Frame(kFrameSeconds);
  const auto t0 = Clock::now();
  for (int64_t i = 0; i < int64_t(state.iterations()); ++i) rig.Frame(kFrameSeconds);
  const Clock::duration empty = Clock::now() - t0;
  const double frames = double(state.iterations());
  state.counters["loaded_frame_us"] = Seconds(loaded) * 1e6 / frames;
  state.counters["empty_frame_us"] = Seconds(empty) * 1e6 / frames;
  state.counters["loaded_vs_empty"] = Seconds(loaded) / Seconds(empty);
  state.counters["allocations_per_frame"] = double(allocations) / frames;
}
BENCHMARK(BM_FrameWithThrownMeshes)->Unit(benchmark::kMicrosecond);

void BM_ExplodePanel(benchmark::State& state) {
  MeshRig rig;
  CompiledMesh panel;
  // The panel borrows the rig's material. It is declared after the rig and so ends first, which is
  // why the lists must hold no pieces of it when the loop is done.
  BuildPanel(panel, &rig.material, 2);  // 8 faces
  auto* g = static_cast<ExplodeMeshGenerator*>(rig.bursts->GetOrCreate("PANEL"));
  g->maxTessellation = int(state.range(0));
  g->radForceIn = 5.0f;
  g->radForceOut = 25.0f;
  g->speedDefla = 200.0f;
  g->disappear = EffectRange{0.5f, 0.0f};
  FXSpawnInfo spawn;
  spawn.ownerModel = &panel;
  spawn.position = Vec3{0, 0, 100};
  spawn.shotDirection = Vec3{0, 0, 1};
  int64_t triangles = 0;
  for (auto _ : state) {
    g->Generate(&spawn);
    // Read straight after Generate, as the count for that one burst, and summed so that the
    // counter below gives the mean per burst.
    triangles += g->piecesMade;
    // Clearing up is kept out of the measured time; without it pieces would pile up and later
    // bursts would meet fuller lists and pools.
    state.PauseTiming();
    CreateFXLists(0);  // the pieces and the burst's emitter go back to their pools
    state.ResumeTiming();
  }
  state.counters["triangles"] = double(triangles) / double(state.iterations());
  // kIsRate divides the count by the measured time, which leaves out the paused clean-up.
  state.counters["bursts_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExplodePanel)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
