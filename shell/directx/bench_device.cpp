// Throughput of the real 3D device: a batch of 20 000 textured triangles at
// 800 x 600 (finished with a back-buffer read so the GPU work is counted), and
// the cost of reading the whole back buffer by the CPU.
#include "shell/directx/tests/device_test_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace platform;

namespace {

devicetest::DeviceRig* Rig() {
  static devicetest::DeviceRig* rig = [] {
    auto* r = new devicetest::DeviceRig();
    std::string why;
    if (!r->Open(800, 600, 16, false, &why)) {
      std::fprintf(stderr, "device unavailable: %s\n", why.c_str());
      std::exit(1);
    }
    return r;
  }();
  return rig;
}

void BM_TexturedTriangles20k(benchmark::State& state) {
  devicetest::DeviceRig* rig = Rig();
  Device3D& dev = rig->device();
  auto texture = rig->MakeTexture(64, 64, 7, [](uint32_t l, uint32_t x, uint32_t y) {
    return ((x ^ y) & 4) ? 0xFFFFFFFFu : 0xFF000000u + (l << 5);
  });
  dev.SetTexture(0, texture.get());
  dev.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
  dev.SetTextureStageState(0, TSS_MINFILTER, TFG_LINEAR);
  dev.SetTextureStageState(0, TSS_MAGFILTER, TFG_LINEAR);
  dev.SetTextureStageState(0, TSS_MIPFILTER, TFP_LINEAR);
  // 10 000 small quads (20 000 triangles) of 8 x 8 pixels spread over the screen.
  std::vector<TLVertex> v;
  for (int i = 0; i < 10000; ++i) {
    float x = static_cast<float>((i * 37) % 792), y = static_cast<float>((i * 53) % 592);
    devicetest::AddRect(&v, x, y, x + 8, y + 8, 0.001f * (i % 1000), 0xFFC0C0C0u, 0xFF000000u, 0, 0, 1, 1);
  }
  for (auto _ : state) {
    rig->ClearAll(0xFF000000u);
    for (size_t first = 0; first < v.size(); first += 60000)
      dev.DrawTriangleList(v.data() + first, static_cast<uint32_t>(std::min<size_t>(60000, v.size() - first)));
    LockedRect lr;  // waits for the GPU
    rig->target().Lock(0, LockAccess::ReadOnly, &lr);
    rig->target().Unlock(0);
  }
  state.counters["triangles/s"] = benchmark::Counter(20000.0 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
  dev.SetTexture(0, nullptr);
}
BENCHMARK(BM_TexturedTriangles20k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BackBufferRead800x600(benchmark::State& state) {
  devicetest::DeviceRig* rig = Rig();
  for (auto _ : state) {
    LockedRect lr;
    rig->target().Lock(0, LockAccess::ReadOnly, &lr);
    benchmark::DoNotOptimize(lr.pixels);
    rig->target().Unlock(0);
  }
}
BENCHMARK(BM_BackBufferRead800x600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
