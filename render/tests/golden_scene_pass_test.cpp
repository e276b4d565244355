// A scene pass on the real OpenGL device headless: the scene drawn through
// the pass's view at its target's size in the top-left corner of the back
// buffer, then copied into the target texture, which must hold exactly
// those pixels; the target's picture is compared with a committed one.
#include "image/texture/texture.h"
#include "math/frame.h"
#include "render/material.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/scene_passes.h"
#include "render/tests/demo_level_meshes.h"
#include "render/tests/game_texture.h"
#include "render/vertex_batch.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "shell/screen_size.h"
#include "tools/testing/golden_files.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;
using namespace devicetest;

namespace {

// Runs one scene pass from start to finish and checks that its target ends up equal to the screen
// pixels. The test fills g_passScene, installs DrawPassScene as the scene hook and gives a OnePass
// to a ScenePassList; RenderAll reaches the hook, which draws both crates through the list's own
// view. The device, the screen size and the renderer's globals are shared state: they are set up
// before the pass and put back after the comparison.
constexpr uint32_t kScreenW = 160, kScreenH = 120, kTargetSize = 64;

// What the pass's scene draws: two demo crates, set by the test.
struct PassScene {
  // These pointers are borrowed from locals of the test body, so the scene may be drawn only while
  // that body runs.
  const ModelMesh* crate = nullptr;
  Frame* near = nullptr;
  Frame* far = nullptr;
  Material* red = nullptr;
  Material* blue = nullptr;
  ViewProjection* view = nullptr;
} g_passScene;

// The closing Flush comes after the deferred polygons and before EndScene, so whatever is still in
// the batch is drawn inside the scene. Deferred polygons are drawn only when the caller asks for
// them.
void DrawPassScene(const ScreenRect&, int32_t flushDeferred) {
  Device3D* dev = Zentrik::D3DDeviceObject;
  MeshRenderer& r = GlobalMeshRenderer;
  GlobalVertexBatch.Reset();
  ResetRenderLists();
  GlobalMaterialStates.BeginFrame();
  dev->BeginScene();
  r.overrideMaterial = g_passScene.red;
  r.DrawMesh(*g_passScene.view, g_passScene.near, *g_passScene.crate, 0x300000, 0);
  r.overrideMaterial = g_passScene.blue;
  r.DrawMesh(*g_passScene.view, g_passScene.far, *g_passScene.crate, 0x300000, 0);
  if (flushDeferred) r.FlushDeferredPolygons();
  GlobalVertexBatch.Flush();
  dev->EndScene();
}

// Neither the target nor the view is owned: both must outlive the pass.
class OnePass : public ScenePass {
 public:
  OnePass(Texture* target, const ViewProjection& view) : target_(target), view_(view) {}
  int32_t WantsRender(int32_t) override { return 1; }
  Texture* GetTarget() override { return target_; }
  const ViewProjection& GetCameraTemplate() override { return view_; }
  const uint32_t* GetClearColor() override { return &colour_; }

 private:
  Texture* target_;
  const ViewProjection& view_;
  // A member because GetClearColor returns its address, which has to stay valid after the call.
  uint32_t colour_ = 0xFF306030u;
};

TEST(GoldenScenePass, TheTargetHoldsTheTopLeftOfThePassRender) {
  DeviceRig rig;
  std::string why;
  ASSERT_TRUE(rig.Open(kScreenW, kScreenH, 32, true, &why)) << why;
  Zentrik::Direct3DDeviceRecord record;
  LendRigDevice(rig, record);
  Zentrik::D3DViewportObject = &rig.device();
  GlobalMaterialStates.InitDeviceStates();
  GlobalMeshRenderer.batch = &GlobalVertexBatch;
  GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
  Zentrik::BackBufferImage.InitializeFromSurface(&rig.target());
  const int savedW = ScreenWidth, savedH = ScreenHeight;
  ScreenWidth = kScreenW;
  ScreenHeight = kScreenH;
  rig.ClearAll(0xFF000000u);

  std::map<std::string, ModelMesh> meshes = DemoLevelMeshes(&why);
  ASSERT_TRUE(why.empty()) << why;
  Frame nearAt, farAt;
  FrameSetPosition(&nearAt, WorldFrame(), Vec3{-30, 10, 150});
  FrameSetPosition(&farAt, WorldFrame(), Vec3{40, -10, 260});
  Material red, blue;
  red.diffuse = Vec4{0.9f, 0.2f, 0.1f, 1.0f};
  blue.diffuse = Vec4{0.1f, 0.3f, 0.9f, 1.0f};
  ViewProjection cameraView;  // at the origin looking along +z, scaled for the target
  cameraView.SetFov(kDefaultFieldOfView, kTargetSize, kTargetSize, 1, 1);
  ScenePassList list;
  // The fields are filled by position, so this list must follow the order of PassScene. The view
  // is the list's, not cameraView, which reaches the list only as the pass's camera template.
  g_passScene = PassScene{&meshes.at("r1_cai_01"), &nearAt, &farAt, &red, &blue, &list.view};
  ScenePassScene.drawScene = DrawPassScene;
  std::unique_ptr<Texture> target = MakeGameTexture(kTargetSize, kFormatX8R8G8B8, 0xFFFFFFFFu);
  OnePass pass(target.get(), cameraView);
  list.Add(new ScenePassEntry{"Predator", &pass, nullptr});
  list.RenderAll(1);
  // Unhooks the scene so that no later pass can call DrawPassScene with pointers to this test's
  // locals.
  ScenePassScene = ScenePassSceneHooks{};

  rig.ReadBack();
  GoldenPicture picture;
  picture.width = picture.height = kTargetSize;
  {
    // The enclosing braces end the lock before the target is released below.
    Zentrik::CDirectDrawSurface& s = target->surface;
    ScopedImageLock lock(s, kImageLockRead);
    int different = 0;
    for (uint32_t y = 0; y < kTargetSize; ++y)
      for (uint32_t x = 0; x < kTargetSize; ++x) {
        uint32_t texel = 0;
        std::memcpy(&texel, s.PixelAddress(static_cast<int32_t>(x), static_cast<int32_t>(y)), 4);
        const Rgba c = rig.Pixel(x, y);
        const uint32_t screen = static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
                                static_cast<uint32_t>(c.b);
        // The top byte of an X8R8G8B8 texel is no colour, so it is masked off: a texel 0xFF306030
        // counts as equal to a screen pixel of 0x30, 0x60, 0x30.
        if ((texel & 0xFFFFFFu) != screen) ++different;
        picture.rgb.push_back(texel & 0xFFFFFFu);
      }
    EXPECT_EQ(different, 0);
  }
  const std::string problem = CheckGoldenPicture("render/tests/goldens/scene_pass_target.tga", picture);
  EXPECT_TRUE(problem.empty()) << problem;

  // The texture and the back buffer image go while the rig's device is still lent; the loan ends
  // last.
  target.reset();
  Zentrik::BackBufferImage.Uninitialize();
  ScreenWidth = savedW;
  ScreenHeight = savedH;
  ResetRenderLists();
  GlobalVertexBatch.Reset();
  GlobalMaterialStates = MaterialStateManager{};
  EndRigDeviceLoan();
}

}  // namespace
