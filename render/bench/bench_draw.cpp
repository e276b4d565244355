// Faces drawn per second through DrawMesh on the fake device in counting
// mode, next to the transform pass alone on the same mesh in the same
// iteration; and the heap allocations a draw makes once the renderer's
// arrays are warm: for the meshes of the demo data drawn in turn (0 is the
// goal) and for the one known source, a mesh whose lighting list is larger
// than the vertex capacity drawn in turn with one whose list is not (the
// lit-vertex arrays follow the vertex capacity and shrink back).
#include "render/bench/allocation_counter.h"
#include "render/bench/bench_draw_rig.h"
#include "render/bench/bench_meshes.h"
#include "render/draw_flags.h"
#include "render/material.h"
#include "resources/archive_manager.h"
#include "image/texture/texture.h"
#include "resources/scene/model_mesh.h"
#include "resources/scene/model_slots.h"
#include "resources/scene/scene_file.h"
#include "tools/testing/bench_data.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>

namespace {

using DrawClock = std::chrono::steady_clock;

double DrawSeconds(DrawClock::duration d) { return std::chrono::duration<double>(d).count(); }


void BM_DrawMesh(benchmark::State& state, BenchPlacement placement) {
  DrawRig& rig = TheDrawRig();
  BenchScene scene(placement);
  CompiledMesh& mesh = scene.mesh;
  Material stone;
  stone.diffuse = Vec4{0.5f, 0.5f, 0.5f, 1.0f};
  mesh.materialFaceCounts = {static_cast<uint16_t>(mesh.faceCount)};
  mesh.materials = {&stone};
  MeshRenderer& r = rig.renderer;
  r.DrawMesh(scene.view, &scene.frame, mesh, kDrawPlainMesh, 0);  // the arrays grow to the mesh here
  const platform::fake::DeviceCallCounts before = platform::fake::DeviceCounts();
  DrawClock::duration drawing{}, transform{};
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    const auto t0 = DrawClock::now();
    r.DrawMesh(scene.view, &scene.frame, mesh, kDrawPlainMesh, 0);
    const auto t1 = DrawClock::now();
    allocations += HeapAllocationCount() - a0;
    r.TransformMesh(scene.view, &scene.frame, mesh, kDrawTransform);
    const auto t2 = DrawClock::now();
    drawing += t1 - t0;
    transform += t2 - t1;
  }
  const double draws = static_cast<double>(state.iterations());
  const double faces = static_cast<double>(mesh.faceCount) * draws;
  const platform::fake::DeviceCallCounts& after = platform::fake::DeviceCounts();
  state.counters["drawmesh_faces_per_s"] = faces / DrawSeconds(drawing);
  state.counters["transform_faces_per_s"] = faces / DrawSeconds(transform);
  state.counters["drawmesh_vs_transform"] = DrawSeconds(drawing) / DrawSeconds(transform);
  state.counters["vertices_to_device_per_draw"] = static_cast<double>(after.drawVertices - before.drawVertices) / draws;
  state.counters["allocations_per_draw"] = static_cast<double>(allocations) / draws;
}
BENCHMARK_CAPTURE(BM_DrawMesh, inside, BenchPlacement::kInside)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawMesh, crossing, BenchPlacement::kCrossing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawMesh, outside, BenchPlacement::kOutside)->Unit(benchmark::kMicrosecond);

// Every mesh of the demo data's scene files (the level, its animated fan,
// the object models, the hero), compiled for drawing.
struct DemoMeshes {
  DemoMeshes() {
    const std::string dir = BenchGameDir();
    char buf[4096];
    const std::string previous = getcwd(buf, sizeof buf) ? buf : ".";
    if (chdir(dir.c_str()) != 0) BenchDataError("cannot enter " + dir);
    struct Source {
      const char* archive;
      const char* gtz;
      const char* str;
      std::vector<const char*> files;
    } sources[] = {
        {"Level", "Datas/Level25.gtz", "", {"DATAS\\LEVEL25\\LEVEL25.DB", "DATAS\\LEVEL25\\OBJANIMS\\R3_FAN_01.DB"}},
        {"Objects", "Datas/objects.gtz", "",
         {"BULLETS\\COLT.DB", "BULLETS\\GRENADE.DB", "ITEMS\\COLT.DB", "ITEMS\\COLTAMMO.DB", "ITEMS\\MEDIKIT.DB",
          "WEAPONS\\COLT.DB"}},
        {"Persos", "Datas/persos.gtz", "Datas/persos.str", {"PERSOS\\CORVAN\\CORVAN.DB"}},
    };
    ArchiveManager& archives = TheArchiveManager();
    for (const Source& s : sources) {
      archives.AddArchive(s.archive, s.gtz, s.str);
      archives.SelectArchive(s.archive);
      for (const char* file : s.files) {
        SceneDb db;
        OpenSceneFile(file, db);
        if (db.meshes.empty()) BenchDataError(std::string("no meshes in ") + file);
        // The scene's materials under names of their own file, so that a
        // later file's material of the same name does not replace them.
        std::map<std::string, Material>& own = materials[file];
        for (const auto& [key, material] : db.materials) ConvertSceneMaterial(material, own[material.name], textures);
        for (const auto& [name, source] : db.meshes) {
          ModelMesh& mesh = meshes.emplace_back();
          CompileModelMesh(source, mesh, own, kCompileRender);
        }
      }
      archives.CloseArchive(s.archive);
    }
    if (chdir(previous.c_str()) != 0) BenchDataError("cannot return to " + previous);
  }
  std::map<std::string, std::map<std::string, Material>> materials;
  std::map<std::string, Texture> textures;  // the demo materials have none
  std::deque<ModelMesh> meshes;
};

void BM_DrawAllocationsDemoMeshes(benchmark::State& state) {
  static DemoMeshes* demo = new DemoMeshes();
  DrawRig& rig = TheDrawRig();
  BenchScene scene(BenchPlacement::kInside);
  Frame placed;
  FrameSetPosition(&placed, WorldFrame(), Vec3{0, 0, 400});
  MeshRenderer& r = rig.renderer;
  int largestVertexCount = 0, largestLitCount = 0;
  for (const ModelMesh& mesh : demo->meshes) {
    largestVertexCount = std::max(largestVertexCount, static_cast<int>(mesh.vertexCount));
    largestLitCount = std::max(largestLitCount, mesh.litVertexCount);
    r.DrawMesh(scene.view, &placed, mesh, kDrawPlainMesh, 0);
  }
  ResetRenderLists(r);
  // One frame: the lists emptied, every mesh drawn (the level's portals are
  // translucent and queue their faces), the queued faces drawn.
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    ResetRenderLists(r);
    for (const ModelMesh& mesh : demo->meshes) r.DrawMesh(scene.view, &placed, mesh, kDrawPlainMesh, 0);
    r.FlushDeferredPolygons();
    allocations += HeapAllocationCount() - a0;
  }
  const double draws = static_cast<double>(state.iterations()) * static_cast<double>(demo->meshes.size());
  state.counters["meshes"] = static_cast<double>(demo->meshes.size());
  state.counters["largest_vertex_count"] = largestVertexCount;
  state.counters["largest_lit_vertex_count"] = largestLitCount;
  state.counters["allocations_per_draw"] = static_cast<double>(allocations) / draws;
}
BENCHMARK(BM_DrawAllocationsDemoMeshes)->Unit(benchmark::kMicrosecond);

void BM_DrawAllocationsLitCapacityShrink(benchmark::State& state) {
  // The grid (4096 vertices, a vertex capacity of 6144) with a lighting
  // list of 7000 entries, drawn in turn with the plain grid: the lit-vertex
  // arrays grow past the vertex capacity for the first and shrink back to
  // it for the second, three arrays each time.
  DrawRig& rig = TheDrawRig();
  BenchScene scene(BenchPlacement::kInside);
  Material stone;
  stone.diffuse = Vec4{0.5f, 0.5f, 0.5f, 1.0f};
  CompiledMesh& plain = scene.mesh;
  plain.materialFaceCounts = {static_cast<uint16_t>(plain.faceCount)};
  plain.materials = {&stone};
  CompiledMesh largeList = plain;
  largeList.litVertexCount = 7000;
  MeshRenderer& r = rig.renderer;
  r.DrawMesh(scene.view, &scene.frame, largeList, kDrawPlainMesh, 0);
  r.DrawMesh(scene.view, &scene.frame, plain, kDrawPlainMesh, 0);
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    r.DrawMesh(scene.view, &scene.frame, largeList, kDrawPlainMesh, 0);
    r.DrawMesh(scene.view, &scene.frame, plain, kDrawPlainMesh, 0);
    allocations += HeapAllocationCount() - a0;
  }
  state.counters["allocations_per_draw"] = static_cast<double>(allocations) / (2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DrawAllocationsLitCapacityShrink)->Unit(benchmark::kMicrosecond);

}  // namespace
