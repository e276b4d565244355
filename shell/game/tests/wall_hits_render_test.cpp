// Wall-hit effects as the game draws them, on the real OpenGL device
// headless at 160 x 120 (tests/goldens/hit_*.tga), with the demo's effect
// definitions and a seeded random generator: a scorch mark seen at an angle on a wall of the first room, a burst
// of sparks thrown up from the floor, falling back with their trails, a blast's flash on a wall, and a scorch
// mark on the last room's fan that turns with it.
#include "shell/game/tests/level_render_fixture.h"

#include "fx/flash_effects.h"
#include "fx/fx_generator.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/gen_manager_list.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "resources/level/obj_anims.h"
#include "resources/level/object_queries.h"
#include "resources/scene/mesh_object.h"
#include "view/camera_tables.h"
#include "weapons/obj_anim_player.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kHitsWidth = 160, kHitsHeight = 120;
constexpr uint32_t kHitsSeed = 1234u;

// The main camera held at `at`, looking toward `target` in the level plane.
void HoldCameraOn(const Vec3& at, const Vec3& target) {
  CameraSlot& c = CameraTable[MainCameraIndex];
  c.mode = kCameraFixed;
  c.zoneCode[0] = '\0';
  FrameSetPosition(&c.view.viewFrame, WorldFrame(), at);
  FrameSetOrientation(&c.view.viewFrame, WorldFrame(),
                      QuatFromAxisAngle(UnitY, std::atan2(target.x - at.x, target.z - at.z)));
}

// Starts the named definition of a kind on the face `face` of the object
// `objectName` at `at`, its normal `normal`.
void StartOn(const char* manager, const char* name, const char* objectName, int face, const Vec3& at,
             const Vec3& normal) {
  FXGenerator* g = GenManagerList->FindManager(manager)->FindGenerator(name);
  ASSERT_NE(g, nullptr) << name;
  MeshNode* node = FindObjectByName(objectName);
  ASSERT_NE(node, nullptr) << objectName;
  FXSpawnInfo spawn;
  spawn.ownerModel = node->mesh;
  spawn.frameNode = &node->frame;
  spawn.polygonKey = face;
  spawn.position = at;
  spawn.normal = spawn.bounceDirection = spawn.shotDirection = normal;
  spawn.passCode = std::string(objectName).substr(0, 2);
  g->Generate(&spawn);
}

// Starts the named definition of a kind on the model `model`, placed by
// `frame`, at `at` (world), its normal `normal`, in the zone `zone`.
void StartOnModel(const char* manager, const char* name, CompiledMesh* model, Frame* frame, int face, const Vec3& at,
                  const Vec3& normal, const char* zone) {
  FXGenerator* g = GenManagerList->FindManager(manager)->FindGenerator(name);
  ASSERT_NE(g, nullptr) << name;
  FXSpawnInfo spawn;
  spawn.ownerModel = model;
  spawn.frameNode = frame;
  spawn.polygonKey = face;
  spawn.position = at;
  spawn.normal = spawn.bounceDirection = spawn.shotDirection = normal;
  spawn.passCode = zone;
  g->Generate(&spawn);
}

class WallHitsRender : public LevelRender {
 protected:
  void SetUp() override {
    LevelRender::SetUp();
    request_.width = kHitsWidth;
    request_.height = kHitsHeight;
  }
  static int Sum(uint32_t p) { return int(p >> 16 & 0xFF) + int(p >> 8 & 0xFF) + int(p & 0xFF); }
  // Pixels brighter than anything the level's lighting gives here.
  int GlowingPixels() const {
    int n = 0;
    for (uint32_t p : picture_) n += Sum(p) > 650;
    return n;
  }
};

TEST_F(WallHitsRender, AScorchMarkSeenAtAnAngleOnAWall) {
  const Vec3 hit{-1480.0f, -60.0f, -2105.0f};  // the first room's north wall, its south face
  request_.frames = 3;
  request_.prepare = [&] {
    HoldCameraOn(Vec3{-1600.0f, -80.0f, -2260.0f}, hit);
    platform::SRand(kHitsSeed);
    StartOn("ImpactGenManager", "SCORCH", "R1_MUR_02", 0, hit, Vec3{0.0f, 0.0f, -1.0f});
  };
  ExpectGolden("hit_decal_wall");
  // The mark's dark middle beside the lit wall.
  EXPECT_LT(Sum(PixelAt(81, 73)), 100);
  EXPECT_GT(Sum(PixelAt(100, 73)), 350);
}

TEST_F(WallHitsRender, ASparkBurstFallsBackOnTheFloorWithTrails) {
  const Vec3 hit{-1480.0f, -1.0f, -2300.0f};
  request_.frames = 12;
  request_.prepare = [&] {
    HoldCameraOn(Vec3{-1640.0f, -90.0f, -2300.0f}, hit);
    platform::SRand(kHitsSeed);
    StartOn("EtincelleGenManager", "BLASTSPARKS", "R1_SOL_PART", 0, hit, Vec3{0.0f, -1.0f, 0.0f});
  };
  ExpectGolden("hit_sparks_floor");
  EXPECT_GT(GlowingPixels(), 3);  // the sparks and their trails
}

TEST_F(WallHitsRender, ABlastFlashOnAWallInFullView) {
  // Off the north wall of the first room, the camera between it and the
  // hero: nothing stands in the flash's sight line.
  const Vec3 hit{-1500.0f, -70.0f, -2108.0f};
  int made = 0;
  request_.frames = 2;  // still in its stay
  request_.prepare = [&] {
    ASSERT_NE(CurrentViewProjection, nullptr);
    HoldMainCameraLooking(Vec3{-1560.0f, -80.0f, -2240.0f}, hit);  // its sight line from there
    platform::SRand(kHitsSeed);
    StartOn("FlashGenManager", "BLASTFLASH", "R1_MUR_02", 0, hit, Vec3{0.0f, 0.0f, -1.0f});
    made = static_cast<FlashFXList*>(FXListRegistryInstance->FindList(FlashFXList::kName))->count;
  };
  ExpectGolden("hit_flash_wall");
  EXPECT_EQ(made, 1);
  EXPECT_GT(GlowingPixels(), 40);
}

TEST_F(WallHitsRender, AScorchMarkOnTheFanTurnsWithIt) {
  // The last room's fan, a bar turning about the vertical at 24 frames a
  // second (a quarter turn in 10 of its frames); the mark on its underside,
  // near one end, seen from below.
  request_.frames = 10;
  Vec3 markAtStart{};
  int fanRow = -1;
  const Vec3 local{28.0f, 2.5f, 0.0f};
  request_.prepare = [&] {
    for (int row = 0; row < kObjAnimCount; ++row)
      if (ObjAnimTable[row].inUse && ObjAnimTable[row].fileName == "R3_FAN_01") fanRow = row;
    ASSERT_GE(fanRow, 0);
    ObjAnim* fan = &ObjAnimTable[fanRow];
    // Posed at its first frame (as its first played frame would), then
    // left to play on.
    SetObjAnimTime(fanRow, 0.0f);
    fan->ended = 0;
    ASSERT_FALSE(fan->body.nodes.empty());
    MeshNode* boneNode = FindNodeFrameByName(fan->skeleton, "fan_bone");
    ASSERT_NE(boneNode, nullptr);
    Frame* bone = &boneNode->frame;
    Vec3 centre;
    GetWorldPosition(&centre, bone);
    HoldMainCameraLooking(Vec3{centre.x - 30.0f, centre.y + 110.0f, centre.z - 90.0f}, centre);
    FrameLocalToWorldPoint(&markAtStart, bone, local);
    platform::SRand(kHitsSeed);
    StartOnModel("ImpactGenManager", "SCORCH", fan->body.nodes.front()->mesh, bone, 6, markAtStart,
                 Vec3{0.0f, 1.0f, 0.0f}, fan->zoneCode.c_str());
  };
  ExpectGolden("hit_decal_fan");
  ASSERT_GE(fanRow, 0);
  EXPECT_GT(ObjAnimTable[fanRow].frame, 5.0f);  // it turned (the mark with it: the picture)
}

}  // namespace
