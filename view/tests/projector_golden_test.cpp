// A projector on the real OpenGL device headless, read back and compared
// with a committed picture (tests/goldens/): a checker texture cast on a
// wall of the demo level from a point beside the eye, fading out towards
// the projector's far distance across the turned wall, drawn as the effect polygons of the wall's
// store over the wall itself.
#include "view/projector_camera.h"

#include "math/quaternion.h"
#include "math/transform.h"
#include "render/fx_polygon_pool.h"
#include "render/fx_polygon_store.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/tests/demo_level_meshes.h"
#include "render/tests/game_texture.h"
#include "render/vertex_batch.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "tools/testing/golden_files.h"
#include "view/projection/view_projection.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using namespace devicetest;

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;

class ProjectorGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Open(kWidth, kHeight, 32, true, &why)) << why;
    LendRigDevice(rig, record);
    GlobalMaterialStates.InitDeviceStates();
    rig.ClearAll(0xFF202020u);
    GlobalVertexBatch.Reset();
    r.batch = &GlobalVertexBatch;
    r.materialStates = &GlobalMaterialStates;
    view.SetFov(kDefaultFieldOfView, kWidth, kHeight, 4, 3);
    ScreenRect clip;
    view.SetClipRect(*ScreenRectSet(&clip, 0, 0, kWidth - 1, kHeight - 1));
    view.SetCentre(kWidth / 2.0f, kHeight / 2.0f);
    view.SetNear(1.0f);
    view.SetFar(1000.0f);
    savedPool_ = FxPolygonPoolInstance;
    savedCache_ = MaterialCacheInstance;
    FxPolygonPoolInstance = &pool;
    MaterialCacheInstance = &cache;
  }
  void TearDown() override {
    ResetRenderLists();
    r.effectView = nullptr;
    cache.Clear();
    textures.clear();
    FxPolygonPoolInstance = savedPool_;
    MaterialCacheInstance = savedCache_;
    GlobalVertexBatch.Reset();
    GlobalMaterialStates = MaterialStateManager{};
    EndRigDeviceLoan();
  }

  DeviceRig rig;
  Zentrik::Direct3DDeviceRecord record;
  ViewProjection view;
  MeshRenderer& r = GlobalMeshRenderer;
  FxPolygonPool pool;
  MaterialCache cache;
  std::vector<std::unique_ptr<Texture>> textures;

 private:
  FxPolygonPool* savedPool_ = nullptr;
  MaterialCache* savedCache_ = nullptr;
};

TEST_F(ProjectorGolden, ACheckerCastOnADemoWallFadesWithDepth) {
  std::string why;
  std::map<std::string, ModelMesh> meshes = DemoLevelMeshes(&why);
  ASSERT_TRUE(why.empty()) << why;
  ModelMesh& wall = meshes.at("r1_mur_01");
  // Turned away to the right, so that its depth runs from 200 to 480.
  Frame wallAt;
  FrameSetPosition(&wallAt, WorldFrame(), Vec3{0, -55, 340});
  FrameSetOrientation(&wallAt, WorldFrame(), QuatFromAxisAngle(UnitY, -0.8f));
  textures.push_back(MakeGameTexture(16, kFormatR5G6B5, 0, [](uint32_t x, uint32_t y) {
    return ((x / 4 + y / 4) % 2) ? 0xFFFFC040u : 0xFF000000u;
  }));
  Material wallMaterial;
  wallMaterial.diffuse = Vec4{0.45f, 0.45f, 0.45f, 1.0f};
  // The cut faces take the wall's own material (and colour) first, added
  // over the wall (the cut's mode), times the projector's fading colour and
  // the checker on the second stage.
  for (Material*& slot : wall.materials) slot = &wallMaterial;

  ProjectorCamera projector;
  projector.fieldOfView = 40.0f;
  projector.SetPosition(Vec3{40, -20, 0});
  projector.LookAt(Vec3{0, -55, 340});
  projector.SetNearFar(1.0f, 450.0f);  // the fade runs from 337.75 to 450, across the wall
  projector.SetMaterial(cache.GetMaterial(textures.back().get(), kMaterialDarken | kMaterialOwnVertexColours |
                                                                      kMaterialClamp));
  {
    FxPolygonStore store(&wall, &wallAt);
    Vec3 eye;
    FrameGetPosition(&eye, &projector.frame, &wallAt);
    for (uint32_t face = 0; face < wall.faceCount; ++face)
      projector.OnFaceInView(&wall, &wallAt, eye.x, eye.y, eye.z, static_cast<int>(face));
    ASSERT_NE(store.secondary, nullptr);

    Device3D* dev = &rig.device();
    GlobalVertexBatch.Reset();
    ResetRenderLists();
    GlobalMaterialStates.BeginFrame();
    dev->BeginScene();
    r.overrideMaterial = &wallMaterial;
    r.DrawMesh(view, &wallAt, wall, 0x300000, 0);
    r.effectView = &view;
    GetRelativeTransform(&r.effectTransform, &view.viewFrame, WorldFrame(), kTransformFull);
    store.Update("XX");
    EXPECT_GT(r.opaquePolygons.size(), 0u);
    r.FlushDeferredPolygons();
    GlobalVertexBatch.Flush();
    dev->EndScene();
  }
  rig.ReadBack();
  GoldenPicture picture;
  picture.width = kWidth;
  picture.height = kHeight;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      const Rgba c = rig.Pixel(x, y);
      picture.rgb.push_back(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
                            static_cast<uint32_t>(c.b));
    }
  const std::string problem = CheckGoldenPicture("view/tests/goldens/projector_checker.tga", picture);
  EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace
