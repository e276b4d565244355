// The shade of the demo level's last room, in one process on the fake
// platform: once the sentry is dead, Main opens the door and starts the
// shade's script, which loads it onto its round in the last room. Seen by
// the hero from the corridor through the open doorway, it walks with its
// after-images trailing; a round fired into its arm shoots the arm's group
// away: the arm's node shrinks to nothing, the shade regains life while it
// grows back, and once the group has a fifth of its life the arm swells
// back to full size. With the shade a watcher comes into the first room,
// drawn in the PREDATOR style: the room behind it shows through its body.
// The last room's fan turns round and round.
#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "characters/perso_flag_state.h"
#include "characters/perso_flags.h"
#include "characters/perso_moves.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "frontend/menus.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "media/game/movie_task.h"
#include "media/game/movie_task_state.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "resources/level/bullet_defs.h"
#include "resources/level/obj_anims.h"
#include "resources/level/object_queries.h"
#include "resources/scene/compiled_mesh.h"
#include "script/script_vm.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/key_tables.h"
#include "weapons/damage.h"
#include "weapons/object_actions.h"
#include "weapons/projectiles.h"
#include "weapons/shot_math.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kShadeStep = 1.0 / 60.0;
// In the corridor, the doorway of the last room ahead of him (+x), near
// enough to the door to hold it open.
const Vec3 kCorridorSpot{-1210.0f, 0.0f, -2300.0f};
// In the first room, north of its middle, with its south-east corner ahead
// on the left.
const Vec3 kFirstRoomSpot{-1460.0f, 0.0f, -2250.0f};
// The arm's mesh hangs from its node: its middle, in the node's own space
// (y grows downward).
const Vec3 kArmMiddle{0.0f, 17.5f, 0.0f};

class DemoShade : public DemoGameTest {
 protected:
  void SetUp() override {
    // The full level, whose scripts bring the shade in.
    StartDemoGame("KVX_SCRIPTED_GAME_DIR", "Datas/Level25.gtz", [] { MovieState.path.clear(); });
    if (HasFatalFailure()) return;
    DestroyMenus();
    platform::SRand(34);
    HeroPerso->flags |= kPersoFlagInvulnerable;
  }
  void Step() {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    platform::fake::AdvanceTime(kShadeStep);
    GameFrameTask(&FrameTask);
  }
  template <typename Until>
  bool StepUntil(double seconds, Until until) {
    for (int i = 0; i < int(seconds / kShadeStep); ++i) {
      Step();
      if (until()) return true;
    }
    return false;
  }
  // A round from the hero's colt, fired from beside the shade's left arm
  // straight into its middle.
  static int FireIntoArm(Perso& shade, Frame* arm, Frame& origin) {
    Vec3 middle, left;
    TransformPointBetweenFrames(&middle, WorldFrame(), arm, kArmMiddle);
    FrameRotateToWorld(&left, &shade.model.frame, Vec3{-1.0f, 0.0f, 0.0f});
    left.y = 0.0f;
    const float len = std::hypot(left.x, left.z);
    const Vec3 from{middle.x + 40.0f * left.x / len, middle.y, middle.z + 40.0f * left.z / len};
    FrameSetPosition(&origin, WorldFrame(), from);
    // Flight is along the origin's +z: turned about the vertical onto -left.
    FrameSetOrientation(&origin, WorldFrame(),
                        QuatFromAxisAngle(Vec3{0.0f, 1.0f, 0.0f}, std::atan2(-left.x, -left.z)));
    const Vec3 way = shot::Rotate(&origin, Vec3{0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(way.x * left.x + way.z * left.z, -len, 1e-3f) << "the round would not fly at the arm";
    return FireProjectile(HeroRow, FindBulletDefByName("COLT_BULLET"), &origin, 0);
  }
};

TEST_F(DemoShade, TrailsAsItWalksAndItsShotAwayArmGrowsBack) {
  // Main plays the level movie (ended here) and loads the sentry; the
  // sentry falls, and Main opens the door and starts the shade's round.
  ASSERT_TRUE(StepUntil(1.0, [] { return !MovieState.path.empty(); })) << "no level movie";
  MoviePlaybackTask.Stop();
  ASSERT_TRUE(StepUntil(1.0, [] { return FindPersoRowByName("sentry_01") >= 1; })) << "no sentry";
  const int sentry = FindPersoRowByName("sentry_01");
  DamageCharacter(sentry, 1000);
  ASSERT_TRUE(StepUntil(1.0, [] { return FindPersoRowByName("blur_01") >= 0; })) << "the shade never came";
  const int row = FindPersoRowByName("blur_01");
  Perso& shade = PersoTable[row];
  ASSERT_NE(shade.drawStyle, nullptr);
  ASSERT_EQ(shade.drawStyle->kind, DrawStyleKind::kBlur);
  auto* trail = static_cast<TrailDraw*>(shade.drawStyle);
  EXPECT_NE(shade.patrolTraject, -1);
  EXPECT_GT(shade.position.x, -1100.0f) << "not in the last room";

  // The hero in the corridor, facing the doorway; the door stays open.
  PlacePerso(HeroRow, kCorridorSpot);
  SetPersoHeading(HeroRow, 3072);  // three quarters of 4096: from -z round to +x
  ASSERT_GT(DemoHeroFacing().x, 0.9f);
  const int door = FindObjActionByName("R2_DOR_R3");
  ASSERT_GE(door, 0);
  ASSERT_TRUE(StepUntil(2.0, [&] { return ObjActionTable[door].state == kDoorOpen; })) << "the door is not open";

  // On its round it leaves after-images behind.
  const Vec3 start = shade.position;
  int longest = 0;
  for (int i = 0; i < 60; ++i) {
    Step();
    longest = std::max(longest, trail->TrailLength());
  }
  EXPECT_GT(std::hypot(shade.position.x - start.x, shade.position.z - start.z), 40.0f) << "the shade did not walk";
  EXPECT_GE(longest, 2) << "no trail behind the walking shade";
  EXPECT_EQ(ObjActionTable[door].state, kDoorOpen);

  // A round into its arm takes the arm's group away.
  const int arms = FindGroupIndexByName(PersoFlagDefs, "ARMS");
  ASSERT_GE(arms, 0);
  MeshNode* arm = FindObjectPart(shade.model, "Bras - 13");
  ASSERT_NE(arm, nullptr);
  Frame origin;
  const int bullet = FireIntoArm(shade, &arm->frame, origin);
  ASSERT_GE(bullet, 0);
  const int lifeBefore = shade.life;
  // It lodges in a face of the arm, which carries the arm's flag, and
  // takes effect after its time there.
  ASSERT_TRUE(StepUntil(0.2, [&] { return ProjectilePool[bullet].state == kProjectileResting; }));
  EXPECT_EQ(ProjectilePool[bullet].hitIndex, row);
  const CompiledMesh* skin = PersoSkinMesh(shade);
  ASSERT_NE(skin, nullptr);
  ASSERT_LT(size_t(ProjectilePool[bullet].hitFace), skin->faceWalls.size());
  EXPECT_EQ(int(skin->faceWalls[size_t(ProjectilePool[bullet].hitFace)]), FindFlagIndexByName(PersoFlagDefs, "ARMS"));
  ASSERT_TRUE(StepUntil(4.0, [&] { return (shade.flagState->groups[size_t(arms)].bits & kGroupDestroyed) != 0; }))
      << "the arm was never shot away; life " << shade.life;
  EXPECT_EQ(shade.flagState->lastDestroyedGroup, arms);
  EXPECT_LT(shade.life, lifeBefore);
  EXPECT_FALSE(shade.flags & kPersoFlagDead);
  // It shrinks to nothing at once and takes no damage while it grows back.
  Step();
  EXPECT_LT(FrameGetScale(&arm->frame, WorldFrame()), 0.01f);
  EXPECT_TRUE(shade.flagState->groups[size_t(arms)].bits & kGroupNoDamage);
  const int lifeHit = shade.life;

  // The group and the shade regain a point a second meanwhile; the arm
  // stays tiny until the group has a fifth of its life, then swells back
  // and is whole again within a second.
  float life = 0.0f, maxLife = 0.0f, shareWhenGrowing = -1.0f;
  ASSERT_TRUE(StepUntil(5.0, [&] {
    const float scale = FrameGetScale(&arm->frame, WorldFrame());
    if (scale >= 0.01f && shareWhenGrowing < 0.0f) {
      GetGroupLife(shade.flagState, arms, &life, &maxLife);
      shareWhenGrowing = life / maxLife;
    }
    return scale > 0.999f;
  })) << "the arm never grew back: scale " << FrameGetScale(&arm->frame, WorldFrame());
  EXPECT_GT(shareWhenGrowing, 0.2f);
  EXPECT_LT(shareWhenGrowing, 0.5f);
  EXPECT_GT(shade.life, lifeHit);
  EXPECT_LE(shade.life, shade.lifeMax);
  EXPECT_FALSE(shade.flagState->groups[size_t(arms)].bits & kGroupNoDamage);
}

TEST_F(DemoShade, AWatcherShowsTheFirstRoomThroughItselfAndTheFanTurnsOn) {
  ASSERT_TRUE(StepUntil(1.0, [] { return !MovieState.path.empty(); })) << "no level movie";
  MoviePlaybackTask.Stop();
  ASSERT_TRUE(StepUntil(1.0, [] { return FindPersoRowByName("sentry_01") >= 1; })) << "no sentry";
  DamageCharacter(FindPersoRowByName("sentry_01"), 1000);
  ASSERT_TRUE(StepUntil(1.0, [] { return FindPersoRowByName("phantom_01") >= 0; })) << "the watcher never came";
  Perso& watcher = PersoTable[FindPersoRowByName("phantom_01")];
  ASSERT_NE(watcher.drawStyle, nullptr);
  ASSERT_EQ(watcher.drawStyle->kind, DrawStyleKind::kPredator);
  auto* style = static_cast<PredatorDraw*>(watcher.drawStyle);
  EXPECT_STREQ(watcher.zoneCode, "R1");

  // Seen from the middle of the first room (it stands ahead and to his
  // left): its pass renders what lies behind it into its picture, and its
  // body is drawn with that picture spread over it.
  PlacePerso(HeroRow, kFirstRoomSpot);
  SetPersoHeading(HeroRow, 0);  // facing -z
  ASSERT_TRUE(StepUntil(1.0, [&] { return style->everRendered && style->shown == &watcher; }))
      << "the watcher was never drawn through its pass";
  const CompiledMesh* skin = PersoSkinMesh(watcher);
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(style->faceUVs.size(), 3 * size_t(skin->faceCount));
  const int64_t drawn = style->lastBodyFrame;
  Step();
  EXPECT_EQ(style->lastBodyFrame, drawn + 1) << "not drawn frame after frame";

  // From the corridor, the door open, the fan of the last room turns on
  // past its last frame: over three seconds in sight (about two turns) it
  // starts again from its first, and never stops.
  PlacePerso(HeroRow, kCorridorSpot);
  SetPersoHeading(HeroRow, 3072);
  const int door = FindObjActionByName("R2_DOR_R3");
  ASSERT_GE(door, 0);
  ASSERT_TRUE(StepUntil(2.0, [&] { return ObjActionTable[door].state == kDoorOpen; })) << "the door is not open";
  const int fan = FindObjAnim("R3_FAN_01");
  ASSERT_GE(fan, 0);
  const ObjAnim& anim = ObjAnimTable[fan];
  int wraps = 0;
  for (int i = 0; i < int(3.0 / kShadeStep); ++i) {
    const float before = anim.frame;
    Step();
    wraps += anim.frame < before;
    ASSERT_FALSE(anim.ended) << "the fan stopped at frame " << anim.frame;
  }
  EXPECT_GE(wraps, 1);
}

}  // namespace
