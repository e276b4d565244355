// Drawing time of the character styles: a frame of eight characters (a
// skin of 256 triangles over four nodes each) drawn in one style on the
// fake device in counting mode, next to the same frame drawn in the plain
// (HUMAN) style in the same iterations; the counter ratio_to_plain is the
// style's time over the plain one's. The default style is timed alive and
// half way through its dissolve; the characters run slowly to the right, so
// the trail style draws its copies.
#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "image/texture/texture_manager.h"
#include "render/fx_polygon_pool.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/tests/test_mesh_builder.h"
#include "render/vertex_batch.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_support.h"
#include "tools/testing/bench_data.h"
#include "view/view_services.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>

namespace {

using FrameClock = std::chrono::steady_clock;

constexpr int kCharacters = 8;
constexpr int kNodes = 4;
constexpr int kTrianglesPerNode = 64;

devicetest::DeviceRig& Device() {
  static devicetest::DeviceRig* rig = [] {
    auto* r = new devicetest::DeviceRig();
    std::string why;
    if (!r->Open(640, 480, 32, true, &why, &platform::fake::Use())) BenchDataError("fake device: " + why);
    Zentrik::D3DDeviceObject = &r->device();
    GlobalMaterialStates.simultaneousTextures = 2;
    GlobalMaterialStates.blendingAllowed = true;
    GlobalMaterialStates.alphaTestUsable = true;
    GlobalMeshRenderer.batch = &GlobalVertexBatch;
    GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
    platform::fake::SetDeviceCounting(true);
    return r;
  }();
  return *rig;
}

// Eight characters in a row ahead of the camera, each a skin of small
// triangles in a strip per node.
struct StyleScene {
  StyleScene() {
    TestMeshBuilder b;
    for (int n = 0; n < kNodes; ++n)
      for (int t = 0; t < kTrianglesPerNode; ++t) {
        const float x = float(t % 16) * 0.25f, y = float(t / 16) * 0.25f + float(n);
        b.Face(b.Vertex(x, y, 0), b.Vertex(x + 0.2f, y + 0.2f, 0), b.Vertex(x + 0.2f, y, 0));
      }
    skin = b.Build();
    skin.flags |= kMeshHasLitVertices;
    skin.materialFaceCounts = {uint16_t(skin.faceCount)};
    skin.materialGroupCount = 1;
    material.diffuse = Vec4{0.8f, 0.7f, 0.6f, 1.0f};
    skin.materials = {&material};
    const uint16_t perNode = uint16_t(skin.vertexCount / kNodes);
    skin.boneVertexCounts.assign(kNodes, perNode);
    for (int c = 0; c < kCharacters; ++c) {
      Perso& p = persos[size_t(c)];
      FrameSetPosition(&p.model.frame, WorldFrame(), Vec3{float(c) * 5.0f - 18.0f, -2.0f, 30.0f});
      for (int n = 0; n < kNodes; ++n)
        p.model.nodes.push_back(
            std::make_unique<MeshNode>(&p.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
      for (int i = 0; i < 2; ++i)
        p.secondModel.nodes.push_back(
            std::make_unique<MeshNode>(&p.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
      p.secondModel.nodes[1]->mesh = &skin;
      p.life = 50;
      p.flags = kPersoFlagDrawn;
    }
    view = GameView();
    FxPolygonPoolInstance = &pool;
    MaterialCacheInstance = &cache;
    GlobalTextureManager = &textures;
  }
  ~StyleScene() {
    FxPolygonPoolInstance = nullptr;
    MaterialCacheInstance = nullptr;
    GlobalTextureManager = nullptr;
    for (Perso& p : persos) {
      p.model.nodes.clear();
      p.secondModel.nodes.clear();
    }
  }
  CompiledMesh skin;
  Material material;
  std::array<Perso, kCharacters> persos;
  ViewProjection view;
  // The trail's copies are pooled effect polygons.
  FxPolygonPool pool;
  MaterialCache cache;
  // The PREDATOR pass picture (the pass itself is not rendered here: the
  // body is drawn with its picture as if it had been).
  TextureManager textures;
};

// One frame of the eight characters in their styles.
void DrawFrame(StyleScene& scene, std::array<std::unique_ptr<RazoveDraw>, kCharacters>& styles, uint32_t frame) {
  auto& device = Device().device();
  device.BeginScene();
  ResetRenderLists();
  GlobalVertexBatch.Reset();
  for (int c = 0; c < kCharacters; ++c) styles[size_t(c)]->Draw(&scene.persos[size_t(c)], 1.0f / 60.0f, frame);
  GlobalMeshRenderer.FlushDeferredPolygons();
  GlobalVertexBatch.Reset();
  device.EndScene();
}

void BM_StyleFrame(benchmark::State& state) {
  Device();
  const auto kind = static_cast<DrawStyleKind>(state.range(0));
  const bool dissolving = state.range(1) != 0;
  StyleScene scene;
  CurrentViewProjection = &scene.view;
  std::array<std::unique_ptr<RazoveDraw>, kCharacters> plain, styles;
  for (int c = 0; c < kCharacters; ++c) {
    plain[size_t(c)].reset(NewDrawStyle(DrawStyleKind::kHuman));
    styles[size_t(c)].reset(NewDrawStyle(kind));
    if (auto* predator = dynamic_cast<PredatorDraw*>(styles[size_t(c)].get())) predator->GetTarget();
  }
  uint32_t frame = 0;
  FrameClock::duration plainTime{}, styleTime{};
  for (auto _ : state) {
    for (Perso& p : scene.persos) p.flags &= ~kPersoFlagDead;
    const auto t0 = FrameClock::now();
    DrawFrame(scene, plain, ++frame);
    const auto t1 = FrameClock::now();
    // They run to the right, so that the trail's copies stretch.
    for (Perso& p : scene.persos) FrameTranslate(&p.model.frame, WorldFrame(), Vec3{0.01f, 0, 0});
    for (Perso& p : scene.persos) {
      if (dissolving) p.flags |= kPersoFlagDead | kPersoFlagDrawn;
      if (dissolving) p.deadBodyTime = 0.75f;  // half way, every frame
    }
    DrawFrame(scene, styles, ++frame);
    const auto t2 = FrameClock::now();
    plainTime += t1 - t0;
    styleTime += t2 - t1;
  }
  CurrentViewProjection = nullptr;
  state.counters["ratio_to_plain"] =
      std::chrono::duration<double>(styleTime).count() / std::chrono::duration<double>(plainTime).count();
  state.counters["style_frame_us"] =
      std::chrono::duration<double>(styleTime).count() * 1e6 / double(state.iterations());
}
BENCHMARK(BM_StyleFrame)
    ->ArgNames({"style", "dissolving"})
    ->Args({int(DrawStyleKind::kCorvan), 0})
    ->Args({int(DrawStyleKind::kBlur), 0})
    ->Args({int(DrawStyleKind::kPredator), 0})
    ->Args({int(DrawStyleKind::kInvisible), 0})
    ->Args({int(DrawStyleKind::kHBomb), 0})
    ->Args({int(DrawStyleKind::kParticleDissolve), 0})
    ->Args({int(DrawStyleKind::kParticleDissolve), 1});

}  // namespace

BENCHMARK_MAIN();
