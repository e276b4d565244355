// Wall-hit effects as the game draws them, on the real OpenGL device
// headless at 160 x 120 (tests/goldens/hit_*.tga), with the demo's effect
// definitions and a seeded random generator: a scorch mark seen at an angle on a wall of the first room, and a burst
// of sparks thrown up from the floor, falling back with their trails.
#include "shell/game/tests/level_render_fixture.h"

#include "fx/fx_generator.h"
#include "fx/fx_managers.h"
#include "fx/gen_manager_list.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "resources/level/object_queries.h"
#include "view/camera_tables.h"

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

}  // namespace
