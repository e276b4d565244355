// Faces clipped at the near and far planes per second, and vertex batch
// writes per second next to a memcpy of the same number of 40-byte records.
// No device is bound: the flushes only empty the batch.
#include "render/bench/bench_meshes.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// 3000 faces towards the eye inside the sides of the view: a third reach
// nearer than near, a third beyond far, a third both (3, 4 and 5 corners).
CompiledMesh ClipMesh() {
  CompiledMesh mesh;
  const float depths[3][3] = {{0.5f, 10, 10}, {500, 1500, 1500}, {0.5f, 1500, 10}};
  for (int f = 0; f < 3000; ++f) {
    const float* z = depths[f % 3];
    const float ox = float(f % 17) * 0.1f - 0.8f, oy = float(f % 13) * 0.1f - 0.6f;
    for (int c = 0; c < 3; ++c) {
      const float x = c == 0 ? -1.0f : (c == 1 ? 0.0f : 1.0f), y = c == 1 ? 1.0f : 0.0f;
      mesh.vertices.push_back(Vec3{(ox + x * 0.2f) * z[c], (oy + y * 0.2f) * z[c], z[c]});
      mesh.indices.push_back(static_cast<uint16_t>(f * 3 + c));
    }
  }
  mesh.vertexCount = static_cast<uint32_t>(mesh.vertices.size());
  mesh.faceCount = 3000;
  mesh.vertices.push_back(kVertexEndMarker);
  mesh.indices.push_back(kMeshEndIndex);
  return mesh;
}

void BM_ClipFaces(benchmark::State& state) {
  BenchScene scene(BenchPlacement::kInside);
  FrameSetPosition(&scene.frame, WorldFrame(), Vec3{0, 0, 0});
  const CompiledMesh mesh = ClipMesh();
  static MeshRenderer renderer(2048, 2048, 0);
  renderer.batch = &GlobalVertexBatch;
  renderer.TransformMesh(scene.view, &scene.frame, mesh, kDrawTransform | kDrawCameraSpace);
  std::vector<uint32_t> clipped;
  for (uint32_t f = 0; f < mesh.faceCount; ++f) {
    const uint8_t code = renderer.activeFaceCodes[f];
    if (!(code & kFaceRejected) && (code & (kOutcodeNear | kOutcodeFar))) clipped.push_back(f);
  }
  // A colour per vertex (indexed by the position indices) and texture pairs per face.
  std::vector<uint32_t> colours(mesh.vertexCount);
  for (uint32_t i = 0; i < mesh.vertexCount; ++i) colours[i] = 0xFF000000u | i * 2654435761u >> 8;
  std::vector<Vec2> pairs(size_t{mesh.faceCount} * 3);
  for (size_t c = 0; c < pairs.size(); ++c) pairs[c] = Vec2{float(c % 3) * 0.5f, float(c % 5) * 0.25f};
  renderer.vertexColors = colours.data();
  for (auto _ : state) {
    GlobalVertexBatch.Reset();
    for (uint32_t f : clipped) {
      renderer.faceIndexCursor = &mesh.indices[f * 3];
      renderer.colorIndexCursor = &mesh.indices[f * 3];
      renderer.faceCodeCursor = &renderer.activeFaceCodes[f];
      renderer.texCoords[0] = &pairs[f * 3];
      renderer.ClipFaceTex1Diffuse(scene.view);
    }
    benchmark::DoNotOptimize(GlobalVertexBatch.vertices);
  }
  GlobalVertexBatch.Reset();
  renderer.vertexColors = nullptr;
  state.counters["clipped_faces"] = static_cast<double>(clipped.size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(clipped.size()));
}
BENCHMARK(BM_ClipFaces)->Unit(benchmark::kMicrosecond);

constexpr int kQuads = 4096;  // 24576 records

void BM_BatchWrites(benchmark::State& state) {
  VertexBatch& batch = GlobalVertexBatch;
  const Vec4 colour{1.0f, 0.5f, 0.25f, 1.0f};
  for (auto _ : state) {
    batch.Reset();
    for (int q = 0; q < kQuads; ++q) {
      batch.BeginPolygon(0x3F);
      for (int k = 0; k < 4; ++k) {
        batch.SetDiffuse(colour);
        batch.SetUV1(Vec2{float(k & 1), float(k >> 1)});
        batch.AddVertex(Vec4{float(q % 640), float(k), 0.5f, 1.0f});
      }
    }
    benchmark::DoNotOptimize(batch.vertices);
  }
  batch.Reset();
  state.SetItemsProcessed(state.iterations() * kQuads * 6);
  state.SetLabel("records written (6 per quad)");
}
BENCHMARK(BM_BatchWrites)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheSameRecords(benchmark::State& state) {
  std::vector<ScreenVertex> from(kQuads * 6), to(kQuads * 6);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(ScreenVertex));
    benchmark::DoNotOptimize(to.data());
  }
  state.SetItemsProcessed(state.iterations() * kQuads * 6);
}
BENCHMARK(BM_MemcpyOfTheSameRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
