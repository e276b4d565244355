// Faces classified per second (against the stored planes in object space,
// and from the view positions in camera space) and vertex normals summed
// per second, in every processor form, on the grid mesh placed across the
// view. The forms run by the feature word, as in a draw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "render/bench/bench_meshes.h"
#include "render/kernels/kernel_passes.h"
#include "render/mesh_renderer_base.h"
#include "tools/testing/processor_features_scope.h"

namespace {

using FaceClock = std::chrono::steady_clock;

double FaceSeconds(FaceClock::duration d) { return std::chrono::duration<double>(d).count(); }

// The face pass of `flags` in `set`, from the codes of the transform.
void ClassifyIn(KernelSet set, MeshRendererBase& r, BenchScene& scene, uint32_t flags) {
  if (set == KernelSet::kReference) {
    r.ClassifyFaces(scene.view, &scene.frame, scene.mesh, flags);
  } else {
    ClassifyFacesWithKernels(set, r, scene.view, &scene.frame, scene.mesh, flags);
  }
}

void BM_FacePasses(benchmark::State& state, uint32_t flags) {
  BenchScene scene(BenchPlacement::kCrossing);
  MeshRendererBase renderer(2048, 2048, 0);
  {
    // Four-float view positions and codes from the reference transform.
    ScopedProcessorFeatures reference(FeatureWordFor(KernelSet::kReference));
    renderer.TransformMesh(scene.view, &scene.frame, scene.mesh, kDrawTransform | kDrawCameraSpace);
  }
  const uint32_t n = scene.mesh.vertexCount;
  std::vector<uint8_t> codes(renderer.vertexClipCodes, renderer.vertexClipCodes + n);
  for (uint8_t& c : codes) c &= ~kVertexUsed;
  FaceClock::duration spent[std::size(kAllKernelSets)]{};
  for (auto _ : state) {
    for (size_t s = 0; s < std::size(kAllKernelSets); ++s) {
      std::copy(codes.begin(), codes.end(), renderer.vertexClipCodes);
      ScopedProcessorFeatures form(FeatureWordFor(kAllKernelSets[s]));
      const auto t0 = FaceClock::now();
      ClassifyIn(kAllKernelSets[s], renderer, scene, flags);
      spent[s] += FaceClock::now() - t0;
      benchmark::DoNotOptimize(renderer.faceCodes);
    }
  }
  const double faces = double(scene.mesh.faceCount) * double(state.iterations());
  for (size_t s = 0; s < std::size(kAllKernelSets); ++s)
    state.counters[std::string(KernelSetName(kAllKernelSets[s])) + "_faces_per_s"] = faces / FaceSeconds(spent[s]);
}
BENCHMARK_CAPTURE(BM_FacePasses, object_space, uint32_t{kDrawTransform})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FacePasses, camera_space, uint32_t{kDrawTransform | kDrawCameraSpace})
    ->Unit(benchmark::kMicrosecond);

void BM_VertexNormals(benchmark::State& state) {
  BenchScene scene(BenchPlacement::kCrossing);
  MeshRendererBase renderer(2048, 2048, 0);
  {
    ScopedProcessorFeatures reference(FeatureWordFor(KernelSet::kReference));
    renderer.TransformMesh(scene.view, &scene.frame, scene.mesh, kDrawTransform | kDrawCameraSpace);
  }
  FaceClock::duration spent[std::size(kAllKernelSets)]{};
  for (auto _ : state) {
    for (size_t s = 0; s < std::size(kAllKernelSets); ++s) {
      ScopedProcessorFeatures form(FeatureWordFor(kAllKernelSets[s]));
      const auto t0 = FaceClock::now();
      renderer.ComputeVertexNormals(scene.mesh);
      spent[s] += FaceClock::now() - t0;
      benchmark::DoNotOptimize(renderer.normalSums);
    }
  }
  // Per face: a unit normal added to three slots; then every slot normalised.
  const double faces = double(scene.mesh.faceCount) * double(state.iterations());
  for (size_t s = 0; s < std::size(kAllKernelSets); ++s)
    state.counters[std::string(KernelSetName(kAllKernelSets[s])) + "_faces_per_s"] = faces / FaceSeconds(spent[s]);
  state.counters["normal_slots"] = double(scene.mesh.litNormalCount);
}
BENCHMARK(BM_VertexNormals)->Unit(benchmark::kMicrosecond);

}  // namespace
