// Material binds per second on the fake device (which formats and records
// every call it receives), next to the same binds without a device, where
// only the binds' own logic runs: an opaque textured material, an
// alpha-tested one, an overlay pass and a deferred alpha blend, each bound
// and unbound.
#include "image/pixel_format.h"
#include "image/texture/texture.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "render/material.h"
#include "render/material_states.h"
#include "render/vertex_batch.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using BindClock = std::chrono::steady_clock;

// Must equal the number of bind calls in Round, since the per-second counters are computed from
// it; a bind and its unbind count as one.
constexpr int kBindsPerRound = 4;

struct BindScene {
  BindScene() {
    std::string why;
    if (!rig.Open(640, 480, 32, true, &why, &platform::fake::Use())) {
      std::fprintf(stderr, "fake device unavailable: %s\n", why.c_str());
      std::exit(1);
    }
    // The global driver is set only while the three textures are initialized, and is null again
    // before any bind runs.
    Zentrik::DDrawObject = &rig.driver();
    for (Texture* t : {&opaque, &alpha, &overlay}) {
      // Only the alpha-tested material's texture gets a format with an alpha bit; the other two
      // are plain 5-6-5 colour.
      const uint32_t id = t == &alpha ? kFormatA1R5G5B5 : kFormatR5G6B5;
      t->surface.Initialize(16, 16, PixelFormatFromId(id), Zentrik::kSurfaceTexture);
    }
    Zentrik::DDrawObject = nullptr;
    plain.diffuse = tested.diffuse = blended.diffuse = o.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
    plain.texture = &opaque;
    tested.texture = &alpha;
    tested.flags = kMaterialAlphaTest;
    o.texture = &overlay;
    o.flags = kMaterialOverlayPass;
    blended.texture = &opaque;
    blended.flags = kMaterialAlphaBlend | kMaterialClamp;
    states.blendingAllowed = true;
    states.alphaTestUsable = true;
    states.simultaneousTextures = 2;
  }
  // Each bind is undone with the same materials before the next one. Adding a pair here means
  // raising kBindsPerRound too.
  void Round() {
    VertexBatch* batch = &GlobalVertexBatch;
    states.BindMaterial(batch, &plain, nullptr, 0);
    states.UnbindMaterial(batch, &plain, nullptr);
    states.BindMaterial(batch, &tested, nullptr, 0);
    states.UnbindMaterial(batch, &tested, nullptr);
    states.BindMaterial(batch, &plain, &o, 0);
    states.UnbindMaterial(batch, &plain, &o);
    states.BindDeferredMaterial(batch, &blended, nullptr, 0);
    states.UnbindDeferredMaterial(batch, &blended, nullptr);
  }

  devicetest::DeviceRig rig;
  Texture opaque, alpha, overlay;
  Material plain, tested, o, blended;
  MaterialStateManager states;
};

double BindSeconds(BindClock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_MaterialBinds(benchmark::State& state) {
  // The library may call this function several times while it settles on an iteration count, so
  // the scene is built once and kept.
  static BindScene* scene = new BindScene();
  BindClock::duration onFake{}, alone{};
  for (auto _ : state) {
    // Set again in each iteration, because the second round runs with the device pointer null.
    Zentrik::D3DDeviceObject = &scene->rig.device();
    const auto t0 = BindClock::now();
    scene->Round();
    const auto t1 = BindClock::now();
    Zentrik::D3DDeviceObject = nullptr;
    scene->Round();
    const auto t2 = BindClock::now();
    onFake += t1 - t0;
    alone += t2 - t1;
    // The two sums already leave the clearing out, as t2 is taken before it; the pause keeps it
    // out of the library's own time as well.
    state.PauseTiming();
    platform::fake::ClearDisplayCalls();  // the fake device's log would grow without end
    state.ResumeTiming();
  }
  // Both sums cover the same number of binds: 1000 iterations give 4000 with the device and 4000
  // without.
  const double binds = kBindsPerRound * static_cast<double>(state.iterations());
  state.counters["binds_per_s_on_fake"] = binds / BindSeconds(onFake);
  state.counters["binds_per_s_without_device"] = binds / BindSeconds(alone);
  // A ratio of times, not of rates: 3 means that a round on the fake device takes three times as
  // long.
  state.counters["fake_vs_without_device"] = BindSeconds(onFake) / BindSeconds(alone);
}
BENCHMARK(BM_MaterialBinds);

}  // namespace
