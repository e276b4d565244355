// Translucent polygons sorted and flushed per second (the renderer's
// stable merge sort, then every polygon written into the batch and sent to
// the fake device in counting mode) for 1k, 5k and 20k polygons of one
// material pair, next to std::stable_sort of pointers to the same headers
// by the same keys, in the same iteration. The flush of the same headers
// with no vertices stands for the renderer's sort alone. And the
// allocations a flush makes once its buffers are warm.
#include "render/bench/allocation_counter.h"
#include "render/bench/bench_draw_rig.h"
#include "render/material.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using FlushClock = std::chrono::steady_clock;

double FlushSeconds(FlushClock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_DeferredFlush(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  DrawRig& rig = TheDrawRig();
  MeshRenderer& r = rig.renderer;
  ResetRenderLists(r);
  Material glass;
  glass.diffuse = Vec4{1.0f, 1.0f, 1.0f, 0.5f};
  glass.flags = kMaterialAlphaBlend;
  // Keys in 1/1024 steps: many polygons share a depth, as coplanar faces do.
  uint32_t seed = 1;
  for (int i = 0; i < count; ++i) {
    seed = seed * 214013u + 2531011u;
    DeferredPolygon p;
    p.vertexCount = 3;
    p.fieldMask = kFieldDiffuse | kFieldTex1;
    p.depthKey = static_cast<float>((seed >> 16) & 0x3FF) / 1024.0f;
    p.material = &glass;
    p.firstVertex = static_cast<int32_t>(r.deferredVertices.size());
    r.translucentPolygons.push_back(p);
    for (int k = 0; k < 3; ++k) {
      DeferredVertex v;
      v.x = static_cast<float>(i % 640);
      v.y = static_cast<float>(k * 10);
      v.z = 0.5f;
      v.rhw = 1.0f;
      r.deferredVertices.push_back(v);
    }
  }
  r.FlushDeferredPolygons();  // the sort buffers grow to the count here
  std::vector<const DeferredPolygon*> list;
  list.reserve(static_cast<size_t>(count));
  FlushClock::duration flushing{}, sorting{}, sortOnly{};
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    const auto t0 = FlushClock::now();
    r.FlushDeferredPolygons();
    const auto t1 = FlushClock::now();
    allocations += HeapAllocationCount() - a0;
    list.clear();
    for (const DeferredPolygon& p : r.translucentPolygons) list.push_back(&p);
    std::stable_sort(list.begin(), list.end(),
                     [](const DeferredPolygon* a, const DeferredPolygon* b) { return a->depthKey < b->depthKey; });
    const auto t2 = FlushClock::now();
    benchmark::DoNotOptimize(list.data());
    for (DeferredPolygon& p : r.translucentPolygons) p.vertexCount = 0;
    const auto t3 = FlushClock::now();
    r.FlushDeferredPolygons();
    const auto t4 = FlushClock::now();
    for (DeferredPolygon& p : r.translucentPolygons) p.vertexCount = 3;
    flushing += t1 - t0;
    sorting += t2 - t1;
    sortOnly += t4 - t3;
  }
  const double polygons = static_cast<double>(count) * static_cast<double>(state.iterations());
  state.counters["flush_polygons_per_s"] = polygons / FlushSeconds(flushing);
  state.counters["std_stable_sort_polygons_per_s"] = polygons / FlushSeconds(sorting);
  state.counters["sort_only_polygons_per_s"] = polygons / FlushSeconds(sortOnly);
  state.counters["flush_vs_std_stable_sort"] = FlushSeconds(flushing) / FlushSeconds(sorting);
  state.counters["sort_only_vs_std_stable_sort"] = FlushSeconds(sortOnly) / FlushSeconds(sorting);
  state.counters["allocations_per_flush"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  ResetRenderLists(r);
}
BENCHMARK(BM_DeferredFlush)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
