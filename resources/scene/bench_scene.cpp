// Scene file reading and mesh compilation of a 50k-face model.
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/scene_reader.h"
#include "resources/scene/scene_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A 160 x 160 vertex height field: 50562 faces with smooth normals.
SceneDb GridScene() {
  // Times scene file reading and mesh compilation on one generated height field with two
  // materials. The load benchmark writes the scene to bytes once and parses them into a fresh
  // SceneDb on each pass; the compile benchmark fills a fresh CompiledMesh from one unchanging
  // source, since CompileMesh expects an empty target.
  const int n = 160;
  SceneMesh m;
  m.rec = kSceneMeshRecordVersion;
  m.name = "Grid";
  m.materialNames = {"A", "B"};
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) m.vertices.push_back(Vec3{float(x), std::sin(x * 0.1f) * std::cos(y * 0.1f), float(y)});
  for (int y = 0; y + 1 < n; ++y) {
    for (int x = 0; x + 1 < n; ++x) {
      // a and b are neighbours in one row, c and d lie below them, and the two triangles share the
      // edge b-c. The largest index is 160 * 160 - 1 = 25599, which fits in 16 bits.
      const uint16_t a = uint16_t(y * n + x), b = uint16_t(a + 1), c = uint16_t(a + n), d = uint16_t(c + 1);
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
  }
  m.vertexCount = uint32_t(m.vertices.size());
  m.faceCount = uint32_t(m.indices.size() / 3);
  m.cornerCount = m.faceCount * 3;
  m.faceWalls.assign(m.faceCount, 0);
  m.faceMaterials.assign(m.faceCount, 0);
  // The second half of the faces gets material 1, so the face counts below are 25281 each and
  // agree with the per-face numbers.
  for (uint32_t f = m.faceCount / 2; f < m.faceCount; ++f) m.faceMaterials[f] = 1;
  m.materialFaceCounts = {uint16_t(m.faceCount / 2), uint16_t(m.faceCount - m.faceCount / 2)};
  for (uint16_t i : m.indices) {
    const Vec3& v = m.vertices[i];
    // Depends on the vertex position alone, so all corners at one vertex carry the same normal.
    m.cornerNormals.push_back(Vec3{-std::cos(v.x * 0.1f) * 0.1f, 1.0f, std::sin(v.z * 0.1f) * 0.1f});
    m.cornerUVs.emplace_back(v.x / n, v.z / n);
  }
  SceneDb db;
  db.version = kSceneDbMaxVersion;
  db.meshes["Grid"] = std::move(m);
  return db;
}

void BM_LoadScene(benchmark::State& state) {
  const std::vector<uint8_t> bytes = WriteSceneDb(GridScene());
  for (auto _ : state) {
    SceneDb db;
    LoadSceneDb(bytes, db, "grid.db");
    // Using the result keeps the compiler from dropping the work being timed.
    benchmark::DoNotOptimize(db.meshes.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_CompileMesh(benchmark::State& state) {
  const SceneDb db = GridScene();
  const SceneMesh& mesh = db.meshes.at("Grid");
  for (auto _ : state) {
    CompiledMesh compiled;
    CompileMesh(mesh, compiled, uint32_t(state.range(0)));
    benchmark::DoNotOptimize(compiled.litVertexCount);
  }
}
BENCHMARK(BM_CompileMesh)->Arg(kCompileCollision)->Arg(kCompileCollision | kCompileRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
