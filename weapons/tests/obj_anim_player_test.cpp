// The object-animation player on a row built in code: 24 frames per second
// while the zone is drawn, the stop on the last frame, the scripts' frame,
// and the scene object an animated model drives.
#include "math/frame.h"
#include "resources/level/level_tables.h"
#include "resources/level/obj_anims.h"
#include "resources/scene/model_slots.h"
#include "shell/frame_state.h"
#include "view/visible_zones.h"
#include "weapons/obj_anim_player.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// SetUp overwrites this animation slot and TearDown leaves it default-constructed, so a test must
// not expect earlier contents to come back.
constexpr int kTestAnimSlot = kAnimationSlotCount - 3;

// Row 0 plays a single track that moves "Root" from x = 0 at frame 0 to x = 48 at frame 48. The
// pose's x therefore equals the frame it was taken from, which lets RootX() tell which frame was
// last posed.
class ObjAnimPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimationSlot& slot = AnimationSlotTable[kTestAnimSlot];
    slot = AnimationSlot();
    slot.length = 48.0f;
    AnimTrack& track = slot.tracks["Root"];
    track.positionKeys = {{0.0f, Vec3{0, 0, 0}}, {48.0f, Vec3{48, 0, 0}}};
    // The pointer refers to the track held in this same slot's map, so assigning a fresh
    // AnimationSlot to the slot drops both together.
    slot.skeletonTracks = {&track};
    ObjAnim& row = ObjAnimTable[0];
    row.inUse = 1;
    row.zoneCode = "AA";
    row.animationCount = 1;
    row.animations[0] = kTestAnimSlot;
    row.boundObject = -1;
    row.skeleton.nodes.push_back(
        std::make_unique<MeshNode>(&row.skeleton.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    row.skeleton.nodes.back()->name = "Root";
    ObjAnimCount = 1;
    SetObjAnimation(0, 0, 0);
    VisibleZoneCodes = "XX-AA-";
  }
  void TearDown() override {
    ObjAnim& row = ObjAnimTable[0];
    // SetUp pushes a new node each time; without this clear, nodes[0] would still be the node of
    // an earlier test.
    row.skeleton.nodes.clear();
    row.inUse = 0;
    row.animations[0] = -1;
    row.boundObject = -1;
    ObjAnimCount = 0;
    AnimationSlotTable[kTestAnimSlot] = AnimationSlot();
    VisibleZoneCodes.clear();
    LevelObjectList.clear();
    LevelObjectStateList.clear();
    LapTime = 0.0;
  }
  static void Run(int frames, double dt) {
    LapTime = dt;
    for (int i = 0; i < frames; ++i) GereAllObjAnims();
  }
  static float RootX() { return ObjAnimTable[0].skeleton.nodes[0]->frame.localPos.x; }
};

TEST_F(ObjAnimPlayerTest, AOneShotOf48FramesStopsOn47After47Over24SecondsAndStaysThere) {
  // At 24 frames per second each step of 1/24 s advances by one frame, so 47 steps go from 0 to
  // 47.
  Run(47, 1.0 / 24.0);
  EXPECT_NEAR(ObjAnimTable[0].frame, 47.0f, 1e-3f);
  EXPECT_NEAR(RootX(), 46.0f, 1e-3f);  // each step poses, then advances
  EXPECT_EQ(ObjAnimTable[0].ended, 0);
  // This step would reach 48, but the last frame is length - 1 = 47, so the frame stays there and
  // ended is set.
  Run(1, 1.0 / 24.0);
  EXPECT_EQ(ObjAnimTable[0].frame, 47.0f);
  EXPECT_EQ(ObjAnimTable[0].ended, 1);
  Run(10, 1.0 / 24.0);
  EXPECT_EQ(ObjAnimTable[0].frame, 47.0f);
  SetObjAnimation(0, 0, 1);  // a script's new animation starts it again, looping
  Run(48, 1.0 / 24.0);
  EXPECT_EQ(ObjAnimTable[0].frame, 0.0f);
  EXPECT_EQ(ObjAnimTable[0].ended, 0);
}

TEST_F(ObjAnimPlayerTest, AnObjectWhoseZoneIsOffScreenKeepsItsFrame) {
  Run(5, 0.1);
  // Five steps of 0.1 s play 2.4 frames each, about 12 in all. The 20 steps below would add 48
  // more if the hidden zone were still animated.
  const float frame = ObjAnimTable[0].frame;
  VisibleZoneCodes = "XX-BB-";
  Run(20, 0.1);
  EXPECT_EQ(ObjAnimTable[0].frame, frame);
}

TEST_F(ObjAnimPlayerTest, SetObjAnimTimeClampsPosesAtOnceAndFreezes) {
  AnimationSlotTable[kTestAnimSlot].length = 10.0f;
  SetObjAnimTime(0, 1000.0f);
  EXPECT_EQ(ObjAnimTable[0].frame, 9.0f);
  EXPECT_NEAR(RootX(), 9.0f, 1e-3f);
  Run(5, 0.1);
  EXPECT_EQ(ObjAnimTable[0].frame, 9.0f);
  SetObjAnimTime(0, -4.0f);
  EXPECT_EQ(ObjAnimTable[0].frame, 0.0f);
}

TEST_F(ObjAnimPlayerTest, ADrivenSceneObjectFollowsTheModelAndItsBoxIsRefitted) {
  MeshNode render(WorldFrame(), Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  MeshNode collision(WorldFrame(), Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  LevelObjectList = {ObjectListEntry{&render, 0}};
  LevelObjectStateList = {ObjectListEntry{&collision, 0}};
  ObjAnimTable[0].boundObject = 0;
  // Cleared first, so that the 1 checked at the end can only come from the SetObjAnimTime call
  // below.
  BoxesDirty = 0;
  SetObjAnimTime(0, 12.0f);
  Vec3 at;
  GetWorldPosition(&at, &collision.frame);
  EXPECT_NEAR(at.x, 12.0f, 1e-3f);
  GetWorldPosition(&at, &render.frame);
  EXPECT_NEAR(at.x, 12.0f, 1e-3f);
  EXPECT_EQ(BoxesDirty, 1);
}

}  // namespace
