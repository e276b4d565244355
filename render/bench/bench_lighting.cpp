// Lit vertices per second of the renderer base's lighting (light set-up and
// diffuse colours) with 1, 4 and 8 lights of the point, spot and smooth
// kinds, next to the transform pass of the same mesh timed in the same
// iterations; the counters give both rates and the lighting's time as a
// multiple of the transform's.
#include "math/quaternion.h"
#include "render/bench/bench_meshes.h"
#include "render/light_accumulation.h"
#include "render/material.h"
#include "render/mesh_renderer_base.h"
#include "resources/scene/light.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using LightingClock = std::chrono::steady_clock;

enum class BenchLight { kPoint, kSpot, kSmooth };

// The grid with one lit vertex per vertex, all with the normal towards the
// eye (the grid lies below it), in one material slot.
void AddLitVertices(CompiledMesh& mesh) {
  const uint32_t n = mesh.vertexCount;
  mesh.litVertexCount = mesh.litNormalCount = static_cast<int32_t>(n);
  for (uint32_t v = 0; v < n; ++v) {
    mesh.litVertexVertex.push_back(static_cast<uint16_t>(v));
    mesh.litVertexNormal.push_back(static_cast<uint16_t>(v));
    mesh.litNormals.push_back(Vec4{0.0f, -0.99995f, -0.01f, 0.0f});
  }
  mesh.materialLitCounts = {static_cast<uint16_t>(n)};
}

// The turn that takes (0, 0, -1) to (0, -1, 0), up the screen.
Quaternion SpotDownwards() {
  for (float angle : {-1.5707964f, 1.5707964f}) {
    const Quaternion q = QuatFromAxisAngle(UnitX, angle);
    Vec3 d;
    QuatRotateVec3(&d, q, Vec3{0.0f, 0.0f, -1.0f});
    if (d.y < -0.5f) return q;
  }
  return Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
}

// `count` lights of one kind spread above the grid (placed at depth 100).
std::vector<Light> MakeLights(BenchLight kind, int count) {
  std::vector<Light> lights(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Light& l = lights[static_cast<size_t>(i)];
    l.colours[1] = Vec4{0.3f, 0.25f, 0.2f, 1.0f};
    FrameSetPosition(&l.frame, WorldFrame(), Vec3{-15.0f + 30.0f * static_cast<float>(i) / 8.0f, -8.0f, 95.0f + i});
    switch (kind) {
      case BenchLight::kPoint:
        l.kindFlags = kLightPoint;
        break;
      case BenchLight::kSpot:
        // Shining down at the grid: its direction, back towards the light, up.
        l.kindFlags = kLightSpot;
        FrameSetOrientation(&l.frame, WorldFrame(), SpotDownwards());
        l.coneCosine = 0.5f;
        l.spotExponent = 2.0f;
        break;
      case BenchLight::kSmooth:
        l.kindFlags = kLightSmoothRange | kLightPoint;
        l.range = 10.0f;
        l.attenuation1 = 40.0f;
        break;
    }
  }
  return lights;
}

double LightingSeconds(LightingClock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_LitVertices(benchmark::State& state, BenchLight kind) {
  BenchScene scene(BenchPlacement::kInside);
  AddLitVertices(scene.mesh);
  const CompiledMesh& mesh = scene.mesh;
  Material material;
  material.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  material.ambient = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  MeshRendererBase renderer(8192, 8192, 16);
  renderer.drawMaterials = {&material};
  std::vector<Light> lights = MakeLights(kind, static_cast<int>(state.range(0)));
  for (Light& l : lights) renderer.AddDrawLight(&l);
  LightingClock::duration transform{}, lighting{};
  for (auto _ : state) {
    const auto t0 = LightingClock::now();
    renderer.TransformMesh(scene.view, &scene.frame, mesh, kDrawTransform);
    const auto t1 = LightingClock::now();
    renderer.SetupObjectLights(scene.view, &scene.frame, mesh, kDrawTransform);
    const uint32_t* colours = renderer.ComputeVertexColors(scene.view, &scene.frame, mesh, kDrawTransform);
    const auto t2 = LightingClock::now();
    transform += t1 - t0;
    lighting += t2 - t1;
    benchmark::DoNotOptimize(colours);
    benchmark::DoNotOptimize(renderer.screenPositions);
  }
  const double vertices = static_cast<double>(mesh.vertexCount) * static_cast<double>(state.iterations());
  state.counters["lit_vertices_per_s"] = vertices / LightingSeconds(lighting);
  state.counters["transform_vertices_per_s"] = vertices / LightingSeconds(transform);
  state.counters["lighting_vs_transform"] = LightingSeconds(lighting) / LightingSeconds(transform);
}
BENCHMARK_CAPTURE(BM_LitVertices, point, BenchLight::kPoint)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LitVertices, spot, BenchLight::kSpot)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LitVertices, smooth, BenchLight::kSmooth)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
