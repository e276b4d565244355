// Projectors and mesh effects as the game draws them, on the real OpenGL
// device headless at 320 x 240 (tests/goldens/meshes_*.tga), with the
// demo's Projector, Mesh and MeshSpray definitions and the main camera
// held in place: a slide projected on the first room's north wall, the
// hero's lamp (its beam on the floor and walls ahead, its cone), and colt
// shell cases, some at rest on the floor and some in flight, and the
// hero's arms shot off, spinning away in one piece.
#include "shell/game/tests/level_render_fixture.h"

#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "characters/perso_lights.h"
#include "characters/perso_record.h"
#include "fx/explode_mesh_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/mesh_effects.h"
#include "fx/mesh_spray_effects.h"
#include "fx/projector_effects.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "view/camera_tables.h"
#include "weapons/damage.h"

#include <gtest/gtest.h>

namespace {

constexpr int kMeshesWidth = 320, kMeshesHeight = 240;

// The main camera held at `at` looking at `target`, and the random stream
// seeded.
void HoldMeshesCamera(const Vec3& at, const Vec3& target) {
  platform::SRand(55);
  CameraSlot& c = CameraTable[MainCameraIndex];
  c.mode = kCameraFixed;
  c.zoneCode[0] = '\0';
  FrameSetPosition(&c.view.viewFrame, WorldFrame(), at);
  const Vec3 d{target.x - at.x, target.y - at.y, target.z - at.z};
  FrameSetOrientation(&c.view.viewFrame, WorldFrame(), QuatFromLookAt(d, Vec3{0.0f, -1.0f, 0.0f}));
}

template <typename T>
T* MeshesManager(const char* name) {
  return static_cast<T*>(GenManagerList->FindManager(name));
}

class MeshesRender : public LevelRender {
 protected:
  void SetUp() override {
    LevelRender::SetUp();
    request_.width = kMeshesWidth;
    request_.height = kMeshesHeight;
  }
};

TEST_F(MeshesRender, ASlideProjectedOnTheFirstRoomsWall) {
  request_.prepare = [] {
    HoldMeshesCamera(Vec3{-1500.0f, -90.0f, -2390.0f}, Vec3{-1500.0f, -90.0f, -2100.0f});
    auto* slide = static_cast<ProjectorGenerator*>(
        MeshesManager<ProjectorGenManager>(ProjectorGenerator::kManagerName)->FindGenerator("SLIDE"));
    ASSERT_NE(slide, nullptr);
    FXSpawnInfo spawn;
    spawn.position = Vec3{-1500.0f, -100.0f, -2250.0f};
    spawn.normal = Vec3{0.0f, 0.0f, 1.0f};  // at the north wall, z -2100
    ASSERT_NE(slide->CreateProjector(&spawn), nullptr);
  };
  ExpectGolden("meshes_projector_slide");
}

TEST_F(MeshesRender, TheHerosLampBeamAndCone) {
  request_.prepare = [] {
    ASSERT_NE(HeroPerso, nullptr);
    ASSERT_NE(HeroPerso->drawStyle, nullptr);
    auto* style = dynamic_cast<HeroDraw*>(HeroPerso->drawStyle->GetSelf());
    ASSERT_NE(style, nullptr);
    SwitchHeroLight(style, 1);
    ASSERT_NE(style->projector, nullptr);
    ASSERT_NE(style->volumeLight, nullptr);
  };
  ExpectGolden("meshes_hero_lamp");
}

// Five tosses of the colt's spray (two cases each, at once) at the start
// lie on the floor after a second; three tosses four frames before the
// picture are still in the air.
TEST_F(MeshesRender, ShellCasesInFlightAndAtRest) {
  static const Vec3 kFrom{-1560.0f, -20.0f, -2300.0f};
  auto toss = [](int count) {
    auto* shells = static_cast<MeshSprayGenerator*>(
        MeshesManager<MeshSprayGenManager>(MeshSprayGenerator::kManagerName)->FindGenerator("COLTSHELLS"));
    ASSERT_NE(shells, nullptr);
    for (int i = 0; i < count; ++i) {
      FXSpawnInfo spawn;
      spawn.position = Vec3{kFrom.x, kFrom.y, kFrom.z + 3.0f * float(i)};
      spawn.normal = Vec3{0.3f, -0.9f, 0.3f};
      shells->Generate(&spawn);
    }
  };
  request_.prepare = [toss] {
    HoldMeshesCamera(Vec3{kFrom.x - 30.0f, -14.0f, kFrom.z + 6.0f}, Vec3{kFrom.x + 5.0f, 0.0f, kFrom.z + 6.0f});
    toss(5);
  };
  request_.beforeFrame = [this, toss](int frame) {
    if (frame == request_.frames - 4) toss(3);
  };
  ExpectGolden("meshes_shell_cases");
}

// The hero's arms (flag 2 of his flags) thrown as the "DEFAULTMEMBER"
// burst throws a shot-off part, a quarter of a second before the picture.
TEST_F(MeshesRender, AShotOffArmSpinning) {
  request_.beforeFrame = [this](int frame) {
    if (frame != request_.frames - 8) return;
    auto* bursts = MeshesManager<ExplodeMeshGenManager>(ExplodeMeshGenerator::kManagerName);
    auto* member = static_cast<ExplodeMeshGenerator*>(bursts->FindGenerator("DEFAULTMEMBER"));
    ASSERT_NE(member, nullptr);
    Perso& hero = *HeroPerso;
    constexpr uint16_t kArms = 2;
    FXSpawnInfo spawn;
    spawn.ownerModel = PersoSkinMesh(hero);
    spawn.auxPointer = &hero.model;
    spawn.position = Vec3{hero.position.x, hero.position.y - 100.0f, hero.position.z};
    spawn.shotDirection = Vec3{0.0f, -0.6f, 1.0f};  // across the view, a little up
    member->ExplodeMesh(&spawn, &kArms, 1);
    RemoveBodyPart(HeroRow, kArms);
  };
  ExpectGolden("meshes_arm_thrown");
}

}  // namespace
