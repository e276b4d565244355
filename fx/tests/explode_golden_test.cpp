// A wall of the demo level 0.2 s into its burst on the real OpenGL device
// headless, read back and compared with a committed picture
// (tests/goldens/): the faces facing the shot cut finer near the centre,
// the pieces within the release front flying out along the shot and
// falling, those beyond it still in place; seeded, fixed 1/30 s frames.
#include "fx/explode_mesh_effects.h"

#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/polyphy_effects.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "render/fx_polygon_pool.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/tests/demo_level_meshes.h"
#include "render/vertex_batch.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "tools/testing/golden_files.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace devicetest;

namespace {

constexpr uint32_t kBurstWidth = 160, kBurstHeight = 120;
constexpr float kStep = 1.0f / 30.0f;

TEST(ExplodeGolden, AWallOneFifthOfASecondIntoItsBurst) {
  DeviceRig rig;
  Zentrik::Direct3DDeviceRecord record;
  std::string why;
  // Checked before a global is replaced, so a machine where the device does not open leaves the
  // test with nothing to put back.
  ASSERT_TRUE(rig.Open(kBurstWidth, kBurstHeight, 32, true, &why)) << why;
  LendRigDevice(rig, record);
  GlobalMaterialStates.InitDeviceStates();
  rig.ClearAll(0xFF202020u);
  GlobalVertexBatch.Reset();
  MeshRenderer& r = GlobalMeshRenderer;
  r.batch = &GlobalVertexBatch;
  r.materialStates = &GlobalMaterialStates;
  ViewProjection view;
  view.SetFov(kDefaultFieldOfView, kBurstWidth, kBurstHeight, 4, 3);
  ScreenRect clip;
  // The clip rectangle names its last pixel, 159 and 119, while the centre below is half the full
  // size, 80 and 60.
  view.SetClipRect(*ScreenRectSet(&clip, 0, 0, kBurstWidth - 1, kBurstHeight - 1));
  view.SetCentre(kBurstWidth / 2.0f, kBurstHeight / 2.0f);
  view.SetNear(1.0f);
  view.SetFar(1000.0f);

  FxPolygonPool pool;
  MaterialCache cache;
  FXListRegistry lists;
  GenManagerListRecord managers;
  // These globals are about to point at locals of this test. All five are put back at the end,
  // before the locals are destroyed.
  FxPolygonPool* savedPool = FxPolygonPoolInstance;
  MaterialCache* savedCache = MaterialCacheInstance;
  FXListRegistry* savedLists = FXListRegistryInstance;
  GenManagerListRecord* savedManagers = GenManagerList;
  ViewProjection* savedView = CurrentViewProjection;
  FxPolygonPoolInstance = &pool;
  MaterialCacheInstance = &cache;
  FXListRegistryInstance = &lists;
  GenManagerList = &managers;
  CurrentViewProjection = &view;
  auto* pieces = new PolyPhyFXList;
  // The list has to be registered before Generate, because the burst puts its pieces there.
  lists.AddList(pieces);
  auto* bursts = new ExplodeMeshGenManager;
  managers.AddManager(bursts);
  auto* g = static_cast<ExplodeMeshGenerator*>(bursts->GetOrCreate("PANEL"));
  g->maxTessellation = 3;
  // The front starts at radForceIn and grows by speedDefla: 60 + 6 x 900 / 30 = 240 after the six
  // frames. Pieces farther from the centre than 240 are still frozen in the picture. Changing
  // either number moves that border and needs a new golden picture.
  g->radForceIn = 60.0f;
  g->radForceOut = 260.0f;
  g->speedDefla = 900.0f;
  g->speed = EffectRange{300.0f, 200.0f};
  g->rotationSpeed = EffectRange{0.05f, 0.15f};
  g->stay = EffectRange{1.0f, 0.0f};
  g->disappear = EffectRange{1.0f, 0.0f};
  g->mass = EffectRange{1.0f, 0.0f};
  g->gravity = Vec3{0.0f, 1000.0f, 0.0f};

  std::map<std::string, ModelMesh> meshes = DemoLevelMeshes(&why);
  ASSERT_TRUE(why.empty()) << why;
  ModelMesh& wall = meshes.at("r1_mur_01");
  Material wallMaterial;
  wallMaterial.diffuse = Vec4{0.7f, 0.6f, 0.45f, 1.0f};
  // The reference to the pointer matters: it replaces every slot of the wall with one plain
  // material, so the picture does not depend on the materials of the level.
  for (Material*& slot : wall.materials) slot = &wallMaterial;
  Frame wallAt;
  FrameSetPosition(&wallAt, WorldFrame(), Vec3{0, 0, 400});
  FrameSetOrientation(&wallAt, WorldFrame(), QuatFromAxisAngle(UnitY, 0.3f));

  // Seeds the generator right before the burst. A random draw added between here and the end of
  // the frames changes the picture.
  SRand(5);
  FXSpawnInfo spawn;
  spawn.ownerModel = &wall;
  spawn.frameNode = &wallAt;
  // Shot at the middle of its vertices.
  Vec3 middle{0, 0, 0};
  for (uint32_t i = 0; i < wall.vertexCount; ++i)
    middle = Vec3{middle.x + wall.vertices[i].x, middle.y + wall.vertices[i].y, middle.z + wall.vertices[i].z};
  const float n = float(wall.vertexCount);
  Vec3 centre;
  // The mean is in the wall's own space, and the wall is moved and turned, so it has to be
  // converted before it can serve as the world position of the hit.
  FrameLocalToWorldPoint(&centre, &wallAt, Vec3{middle.x / n, middle.y / n, middle.z / n});
  spawn.position = centre;
  // The eye is at the origin, so the position of the centre is also the direction from the eye to
  // it. It is not of unit length.
  spawn.shotDirection = centre;  // from the eye
  g->Generate(&spawn);
  ASSERT_GT(g->piecesMade, 0);
  for (int frame = 1; frame <= 6; ++frame) {  // 0.2 s
    // Emitters step before the lists, so a piece released by the front already moves in the same
    // frame. The purge comes last and sees the state after the update.
    managers.StepEmitters(frame, kStep, "XX");
    lists.UpdateAll(frame, kStep);
    lists.PurgeAll(frame, kStep);
  }

  Device3D* dev = &rig.device();
  // Empties the polygon lists, so that the count checked after Draw comes from the pieces alone.
  ResetRenderLists();
  GlobalMaterialStates.BeginFrame();
  dev->BeginScene();
  pieces->Draw(7, kStep, "XX");
  EXPECT_GT(r.translucentPolygons.size() + r.opaquePolygons.size(), 0u);
  // Draw only queues polygons. This passes them to the vertex batch, and the batch's own Flush
  // sends them to the device. Both must happen before EndScene, or the picture would lack the
  // pieces.
  r.FlushDeferredPolygons();
  GlobalVertexBatch.Flush();
  dev->EndScene();
  rig.ReadBack();
  GoldenPicture picture;
  picture.width = kBurstWidth;
  picture.height = kBurstHeight;
  for (uint32_t y = 0; y < kBurstHeight; ++y)
    for (uint32_t x = 0; x < kBurstWidth; ++x) {
      const Rgba c = rig.Pixel(x, y);
      // Packs a pixel as 0xRRGGBB, row by row from y = 0. The background cleared above becomes
      // 0x202020.
      picture.rgb.push_back(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
                            static_cast<uint32_t>(c.b));
    }
  const std::string problem = CheckGoldenPicture("fx/tests/goldens/explode_wall.tga", picture, 2, 40);
  EXPECT_TRUE(problem.empty()) << problem;

  // Managers and lists are emptied while the pool and the material cache are still installed,
  // because the pieces give their polygons and materials back. The cache is cleared only after
  // that, and the global pointers are restored last.
  managers.Release();
  lists.DestroyAll();
  ResetRenderLists();
  // The renderer must not keep a pointer to the view, which is a local of this test.
  r.effectView = nullptr;
  cache.Clear();
  FxPolygonPoolInstance = savedPool;
  MaterialCacheInstance = savedCache;
  FXListRegistryInstance = savedLists;
  GenManagerList = savedManagers;
  CurrentViewProjection = savedView;
  GlobalVertexBatch.Reset();
  GlobalMaterialStates = MaterialStateManager{};
  EndRigDeviceLoan();
}

}  // namespace
