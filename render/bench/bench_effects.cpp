// Effect polygons and scene passes. Quads that cross a plane clipped and
// queued per second through the pooled draw (clip, project, fan into the
// translucent list, recycle the piece), as a ratio to the plain effect quad
// draw of the same quads in the same run, with the allocations per
// iteration once the pool is warm (none expected). And a 128 x 128 scene
// pass without a scene (viewport, clear, the locked copy of the back
// buffer's corner into the target), as a ratio to a memcpy of as many bytes.
#include "render/bench/allocation_counter.h"
#include "render/bench/bench_draw_rig.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_clip.h"
#include "render/fx_polygon_draw.h"
#include "render/fx_polygon_pool.h"
#include "render/scene_passes.h"
#include "image/texture/texture.h"
#include "render/textured_quad.h"
#include "shell/directx/directdraw_window.h"
#include "shell/screen_size.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using EffectClock = std::chrono::steady_clock;

double Seconds(EffectClock::duration d) { return std::chrono::duration<double>(d).count(); }

ViewProjection BenchView() {
  ViewProjection view;
  ScreenRect clip;
  view.SetClipRect(*ScreenRectSet(&clip, 0, 0, 639, 479));
  view.SetCentre(320.0f, 240.0f);
  view.SetNear(1.0f);
  view.SetFar(1000.0f);
  return view;
}

void BM_EffectPolygonsClipAndDraw(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TheDrawRig();
  FxPolygonPool pool;
  FxPolygonPoolInstance = &pool;
  ViewProjection view = BenchView();
  MeshRenderer& r = GlobalMeshRenderer;
  r.effectView = &view;
  std::vector<FxPolygon*> quads;
  std::vector<TexturedQuad> plain(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    FxPolygon* p = pool.GetPolygon(4);
    const float x = static_cast<float>(i % 40) * 10.0f - 200.0f;
    const Vec3 corners[4] = {{x, -5, 50}, {x + 8, -5, 50}, {x + 8, 5, 150}, {x, 5, 150}};
    for (int k = 0; k < 4; ++k) {
      FxVertex* v = pool.GetVertex();
      v->worldPosition = v->localPosition = corners[k];
      p->SetVertex(k, v);
      plain[static_cast<size_t>(i)].vertices[k].worldPosition = corners[k];
    }
    quads.push_back(p);
  }
  // Cuts every quad in the middle of its depth.
  const Plane cut{{0.0f, 0.0f, -1.0f}, -100.0f};
  EffectClock::duration clipping{}, drawing{}, reference{};
  uint64_t allocations = 0;
  for (auto _ : state) {
    ResetRenderLists(r);
    const uint64_t a0 = HeapAllocationCount();
    const auto t0 = EffectClock::now();
    for (FxPolygon* p : quads) {
      FxPolygon* piece = ClipFxPolygonByPlane(p, cut);
      if (piece != p) pool.Recycle(piece, nullptr);
    }
    const auto t1 = EffectClock::now();
    for (FxPolygon* p : quads) DrawPooledFxPolygon(p, false);
    const auto t2 = EffectClock::now();
    allocations += HeapAllocationCount() - a0;
    ResetRenderLists(r);
    const auto t3 = EffectClock::now();
    for (TexturedQuad& q : plain) q.DrawFxPolygon(0.0f);
    const auto t4 = EffectClock::now();
    clipping += t1 - t0;
    drawing += t2 - t1;
    reference += t4 - t3;
  }
  const double n = static_cast<double>(count) * static_cast<double>(state.iterations());
  state.counters["clipped_per_s"] = n / Seconds(clipping);
  state.counters["drawn_per_s"] = n / Seconds(drawing);
  state.counters["draw_vs_effect_quad"] = Seconds(drawing) / Seconds(reference);
  state.counters["allocations_per_iteration"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  ResetRenderLists(r);
  r.effectView = nullptr;
  for (FxPolygon* p : quads) pool.Recycle(p, nullptr);
  FxPolygonPoolInstance = nullptr;
}
BENCHMARK(BM_EffectPolygonsClipAndDraw)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A pass that wants every frame, without a scene to draw.
class BarePass : public ScenePass {
 public:
  explicit BarePass(Texture* target) : target_(target) {}
  int32_t WantsRender(int32_t) override { return 1; }
  Texture* GetTarget() override { return target_; }
  const ViewProjection& GetCameraTemplate() override { return view_; }
  const uint32_t* GetClearColor() override { return &colour_; }

 private:
  Texture* target_;
  ViewProjection view_;
  uint32_t colour_ = 0xFF000000u;
};

void BM_ScenePassCopy(benchmark::State& state) {
  DrawRig& rig = TheDrawRig();
  Zentrik::D3DViewportObject = &rig.rig.device();
  Zentrik::BackBufferImage.InitializeFromSurface(&rig.rig.target());
  ScreenWidth = 640;
  ScreenHeight = 480;
  std::unique_ptr<platform::Surface> surface =
      rig.rig.MakeTexture(128, 128, 1, [](uint32_t, uint32_t, uint32_t) { return 0u; });
  auto target = std::make_unique<Texture>();
  target->surface.InitializeFromSurface(surface.get());
  ScenePassList list;
  BarePass pass(target.get());
  list.Add(new ScenePassEntry{"Predator", &pass, nullptr});
  std::vector<uint8_t> from(128 * 128 * 4, 1), to(128 * 128 * 4);
  EffectClock::duration passes{}, copies{};
  int32_t frame = 0;
  for (auto _ : state) {
    const auto t0 = EffectClock::now();
    list.RenderAll(++frame);
    const auto t1 = EffectClock::now();
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    const auto t2 = EffectClock::now();
    passes += t1 - t0;
    copies += t2 - t1;
  }
  state.counters["pass_vs_memcpy"] = Seconds(passes) / Seconds(copies);
  target->surface.Uninitialize();
  Zentrik::BackBufferImage.Uninitialize();
  Zentrik::D3DViewportObject = nullptr;
}
BENCHMARK(BM_ScenePassCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
