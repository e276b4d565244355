// Character collision passes on small box levels: sliding along a wall,
// settling on the floor, falling off a ledge and landing, deadly falls,
// resting and zone-only characters, and the hero's weapon kept out of walls.
#include "math/collision/character_collision.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_services.h"
#include "math/collision/tests/collision_fixture.h"
#include "resources/level/weapon_defs.h"
#include "resources/scene/mesh_object.h"
#include "shell/frame_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

Vec3 WorldPos(Frame* f) {
  Vec3 p;
  GetWorldPosition(&p, f);
  return p;
}

// A character in PersoTable row `row` whose skeleton (one root node at its
// origin) stands at `at`; its last sweep ended at `from`.
class Character {
 public:
  Character(int row, Vec3 at, Vec3 from, float size = 1.0f) : row_(row) {
    ResetPersoRecord(row);
    Perso& p = PersoTable[row];
    MeshObject& skeleton = p.model;
    FrameAssign(&skeleton.frame, *WorldFrame());
    skeleton.nodes.push_back(std::make_unique<MeshNode>(&skeleton.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    FrameSetPosition(&skeleton.frame, WorldFrame(), at);
    p.flags = 0;
    p.life = 100;
    p.colRadius = 20.0f;
    p.sizeFactor = size;
    p.previousPosition = from;
    p.position = at;
  }
  ~Character() {
    Perso& p = perso();
    p.model.nodes.clear();
    p.sizeFactor = 1.0f;
    p.collisionState = 0;
    ResetPersoRecord(row_);
  }
  Perso& perso() { return PersoTable[row_]; }
  Vec3 root() { return WorldPos(Root()); }
  Frame* Root() { return &perso().model.nodes.front()->frame; }
  MeshObject& skeleton() { return perso().model; }

 private:
  int row_;
};

class CharacterCollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLapTime = LapTime;
    LapTime = 1.0 / 12.0;
    HeroPerso = nullptr;
  }
  void TearDown() override {
    LapTime = savedLapTime;
    HeroPerso = nullptr;
    ResetAllPersoRows();
  }
  double savedLapTime = 0.0;
};

TEST_F(CharacterCollisionTest, ACharacterSweptIntoAWallSlidesAlongItAndStaysOnTheFloor) {
  CollisionLevel level;
  level.Add("ab_floor", {500, 10, 500}, {0, 10, 0}, 0x3);   // top at y 0
  level.Add("ab_wall", {10, 200, 500}, {100, -200, 0}, 0x3);  // face at x 90
  level.Build();
  struct Case {
    Vec3 from, to;
    float x, z;
  } cases[] = {
      {{0, 0, 0}, {150, 0, 60}, 70.0f, 60.0f},   // into the wall: x held at its radius, z slides on
      {{0, 0, 0}, {40, 0, -30}, 40.0f, -30.0f},  // clear of the wall: moves as animated
  };
  for (const Case& c : cases) {
    Character ch(5, c.to, c.from);
    GereColPerso();
    const Vec3 r = ch.root();
    EXPECT_NEAR(r.x, c.x, 0.5f) << c.to.x;
    EXPECT_NEAR(r.z, c.z, 0.5f) << c.to.x;
    EXPECT_NEAR(r.y, 0.0f, 0.01f) << c.to.x;
    EXPECT_EQ(std::string(ch.perso().zoneCode), "ab");
    EXPECT_STREQ(ch.perso().floorObjectName, "ab_floor");
    EXPECT_EQ(ch.perso().floorObjectIndex, 0);
    EXPECT_EQ(ch.perso().flags & kPersoFlagFalling, 0);
    EXPECT_NEAR(ch.perso().position.x, r.x, 1e-3f);
    EXPECT_NEAR(ch.perso().previousPosition.x, r.x, 1e-3f);
  }
}

TEST_F(CharacterCollisionTest, OnlyComputerCharactersInAMovingActionSteerAwayFromWalls) {
  CollisionLevel level;
  level.Add("gh_floor", {500, 10, 500}, {0, 10, 0}, 0x3);
  level.Add("gh_wall", {100, 100, 1}, {0, 0, -30}, 0x1);  // right in front of the feelers
  level.Build();
  struct Case {
    int row, action;
    bool turns;
  } cases[] = {
      {4, A_WALK, true},
      {4, A_RUN, true},
      {4, A_STAT, false},   // standing still: no feelers
      {0, A_WALK, false},   // the player steers the hero
  };
  for (const Case& c : cases) {
    Character ch(c.row, {0, 0, 0}, {0, 0, 1});
    ch.perso().stateCode = c.action;
    ch.perso().moveTarget = {200, 0, -200};
    GereColPerso();
    EXPECT_EQ(ch.perso().heading != 0.0f, c.turns) << c.row << " " << c.action;
  }
}

TEST_F(CharacterCollisionTest, TheFloorIsFollowedAtTwelvePerSecond) {
  CollisionLevel level;
  level.Add("cd_step", {500, 10, 500}, {0, 20, 0}, 0x3);  // top at y 10
  level.Add("cd_ledge", {500, 10, 50}, {0, -10, 800}, 0x3);  // top at y -20, far off
  level.Build();
  struct Case {
    double lapTime;
    Vec3 at;
    float y;
  } cases[] = {
      {1.0 / 60.0, {0, 0, 0}, 2.0f},  // a fifth of the way down per frame
      {1.0 / 12.0, {0, 0, 0}, 10.0f},
      {0.5, {0, 0, 0}, 10.0f},
      {1.0 / 12.0, {0, 0, 800}, -20.0f},  // and up a step
  };
  for (const Case& c : cases) {
    LapTime = c.lapTime;
    Character ch(3, c.at, Vec3{c.at.x - 1, c.at.y, c.at.z});
    GereColPerso();
    EXPECT_NEAR(ch.root().y, c.y, 0.01f) << c.lapTime;
  }
}

TEST_F(CharacterCollisionTest, ARestingCharacterIsSkippedAndAZoneOnlyOneIsNeverMoved) {
  CollisionLevel level;
  level.Add("ef_floor", {500, 10, 500}, {0, 20, 0}, 0x3);  // top at y 10
  level.Build();
  {
    Character ch(2, {0, 0, 0}, {0, 0, 0});
    ch.perso().headingWord = 0x123456;
    ch.perso().previousHeadingWord = 0x123999;  // differs below bit 12 only
    GereColPerso();
    EXPECT_EQ(ch.perso().collisionState, 3);
    EXPECT_EQ(ch.root().y, 0.0f);
  }
  {
    Character ch(2, {30, 0, 0}, {0, 0, 0});
    ch.perso().flags = kPersoFlagNoSweep;
    ch.perso().collisionState = 2;
    GereColPerso();
    EXPECT_EQ(ch.root().x, 30.0f);
    EXPECT_EQ(ch.root().y, 0.0f);
    EXPECT_EQ(std::string(ch.perso().zoneCode), "ef");
    EXPECT_EQ(ch.perso().collisionState, 0);
    EXPECT_EQ(ch.perso().previousPosition.x, 30.0f);
  }
}

TEST_F(CharacterCollisionTest, ZoneProbesRecordTheFloorWithoutMovingTheCharacter) {
  CollisionLevel level;
  level.Add("qr_floor", {500, 10, 500}, {0, 60, 0}, 0x3);  // top at y 50
  level.Add("st_deep", {500, 10, 500}, {0, 610, 2000}, 0x3);  // top at y 600
  level.Build();
  struct Case {
    int flags;
    Vec3 at;
    const char* zone;  // the reset "XX" when the probe is too short
  } cases[] = {
      {kPersoFlagZoneOnly, {0, 0, 0}, "qr"},
      {kPersoFlagNoSweep, {0, 0, 0}, "qr"},
      {kPersoFlagFreeSweep, {0, 0, 0}, "qr"},
      {kPersoFlagFreeSweep, {0, 0, 2000}, "st"},  // reaches 1000 down
      {kPersoFlagNoSweep, {0, 0, 2000}, "XX"},    // reaches 250 down
  };
  for (const Case& c : cases) {
    Character ch(9, c.at, Vec3{c.at.x + 1, c.at.y, c.at.z});
    ch.perso().flags = c.flags;
    GereColPerso();
    EXPECT_EQ(std::string(ch.perso().zoneCode), c.zone) << c.flags << " " << c.at.z;
    EXPECT_NEAR(ch.root().y, 0.0f, 0.01f) << c.flags;
    EXPECT_EQ(ch.perso().flags & kPersoFlagFalling, 0) << c.flags;
  }
}

TEST_F(CharacterCollisionTest, OnlyNormalSizedCharactersRecordTheFloorObject) {
  CollisionLevel level;
  level.Add("xx_other", {10, 10, 10}, {0, -500, 900}, 0x3);
  const int floor = level.Add("gh_floor", {500, 10, 500}, {0, 10, 0}, 0x3);
  level.Build();
  for (float size : {1.0f, 2.0f, 0.5f}) {
    Character ch(4, {0, 0, 0}, {1, 0, 0}, size);
    GereColPerso();
    EXPECT_EQ(std::string(ch.perso().zoneCode), "gh") << size;
    EXPECT_EQ(ch.perso().floorObjectIndex, size == 1.0f ? floor : -1) << size;
  }
}

TEST_F(CharacterCollisionTest, ACharacterFallsOffALedgeAndLands) {
  struct Case {
    float drop;
    int landing;
  } cases[] = {{150.0f, kActionLandLow}, {300.0f, kActionLandHigh}};
  for (const Case& c : cases) {
    CollisionLevel level;
    level.Add("up_floor", {500, 10, 500}, {-500, 10, 0}, 0x3);     // x < 0, top at y 0
    level.Add("lo_floor", {500, 10, 500}, {500, c.drop + 10, 0}, 0x3);  // x > 0, top at y drop
    level.Build();
    LapTime = 1.0 / 60.0;
    Character ch(6, {50, 0, 0}, {-10, 0, 0});
    GereColPerso();
    // Off the ledge a ballistic move from rest carries the fall.
    ASSERT_NE(ch.perso().flags & kPersoFlagFalling, 0) << c.drop;
    ASSERT_NE(ch.perso().flags & kPersoFlagFrozenInAir, 0) << c.drop;
    EXPECT_EQ(ch.perso().fallVector.y, 0.0f);
    bool sawFalling = false;
    int frames = 0;
    float lastY = ch.root().y;
    float lastDrop = 0.0f;
    while ((ch.perso().flags & kPersoFlagFalling) && frames < 200) {
      GereANimPerso();
      GereColPerso();
      IncAnimPerso();
      ++frames;
      const float y = ch.root().y;
      // Gravity: no frame drops less than the one before, until the floor.
      if (ch.perso().flags & kPersoFlagFalling) {
        EXPECT_GE(y - lastY, lastDrop);
        lastDrop = y - lastY;
      }
      lastY = y;
      if (ch.perso().stateCode == kActionFalling) sawFalling = true;
    }
    EXPECT_TRUE(sawFalling) << c.drop;
    EXPECT_EQ(ch.perso().flags & kPersoFlagFalling, 0) << c.drop;
    EXPECT_NE(ch.perso().flags & kPersoFlagLanded, 0) << c.drop;
    EXPECT_EQ(ch.perso().stateCode, c.landing) << c.drop;
    EXPECT_NEAR(ch.root().y, c.drop, 0.01f) << c.drop;
    EXPECT_EQ(std::string(ch.perso().zoneCode), "lo");
    EXPECT_EQ(ch.perso().life, 100);
    // The next frame stands on the lower floor.
    GereColPerso();
    EXPECT_NEAR(ch.root().y, c.drop, 0.01f);
    EXPECT_EQ(ch.perso().flags & kPersoFlagFalling, 0);
  }
}

TEST_F(CharacterCollisionTest, AFallOfMoreThan2500KillsEvenAnInvulnerableCharacter) {
  CollisionLevel level;
  level.Add("ij_floor", {500, 10, 500}, {0, 10, 0}, 0x3);
  level.Build();
  for (float height : {2400.0f, 2600.0f}) {
    Character ch(7, {0, 5, 0}, {0, 0, 0});
    ch.perso().flags = kPersoFlagFalling | kPersoFlagInvulnerable;
    ch.perso().fallVector = {0, 5 - height, 0};
    GereColPerso();
    const bool deadly = height > 2500.0f;
    EXPECT_EQ(ch.perso().life, deadly ? 1 : 100) << height;
    EXPECT_EQ((ch.perso().flags & kPersoFlagInvulnerable) != 0, !deadly) << height;
    EXPECT_NEAR(ch.root().y, 0.0f, 0.01f) << height;  // landed on the floor
  }
}

TEST_F(CharacterCollisionTest, AFrozenCharacterStaysInTheAir) {
  CollisionLevel level;
  level.Add("kl_floor", {500, 10, 500}, {0, 1010, 0}, 0x3);
  level.Build();
  Character ch(8, {0, 0, 0}, {1, 0, 0});
  ch.perso().flags = kPersoFlagFalling | kPersoFlagFrozenInAir;
  GereColPerso();
  EXPECT_NEAR(ch.root().y, 0.0f, 0.01f);
  ch.perso().flags &= ~kPersoFlagFrozenInAir;
  GereColPerso();
  EXPECT_NEAR(ch.root().y, 15.0f, 0.01f);  // 800 per second, at most 15 per frame
}

class HeroWeaponWallTest : public CharacterCollisionTest {
 protected:
  void TearDown() override {
    FrameSetParent(&WeaponDefTable[0].model.frame, WorldFrame(), false);
    FrameSetPosition(&WeaponDefTable[0].model.frame, WorldFrame(), Vec3{0, 0, 0});
    CharacterCollisionTest::TearDown();
  }
};

TEST_F(HeroWeaponWallTest, TheHeroIsPushedBackUntilHisWeaponLeavesTheWall) {
  CollisionLevel level;
  level.Add("mn_wall", {10, 200, 500}, {75, -100, 0}, 0x3);  // face at x 65
  level.Build();
  struct Case {
    int weapon;
    float weaponX;  // from the torso, which stands at x 0
    float heroX;
  } cases[] = {
      {0, 60.0f, -5.0f},   // weapon tip 10 past the weapon: 5 into the wall
      {0, 50.0f, 0.0f},    // tip short of the wall
      {-1, 60.0f, 0.0f},   // no weapon held
      {42, 60.0f, 0.0f},   // no such weapon
      {0, 0.0f, 0.0f},     // weapon at the torso: no direction to push along
  };
  for (const Case& c : cases) {
    Character ch(0, {0, 0, 0}, {0, 0, 0});
    HeroPerso = &ch.perso();
    Frame torso(ch.Root(), Vec3{0, -100, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
    Frame& weapon = WeaponDefTable[0].model.frame;
    FrameSetParent(&weapon, ch.Root(), false);
    FrameSetPosition(&weapon, ch.Root(), Vec3{c.weaponX, -100, 0});
    ch.perso().bodyNodes[kBodyNodeTorso] = &torso;
    ch.perso().currentWeapon = c.weapon;
    CheckCorvanWallCol();
    const Vec3 r = ch.root();
    EXPECT_NEAR(r.x, c.heroX, 0.01f) << c.weapon << " " << c.weaponX;
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.z, 0.0f);
    EXPECT_NEAR(ch.perso().position.x, c.heroX, 0.01f);
    FrameSetParent(&weapon, WorldFrame(), false);
    HeroPerso = nullptr;
  }
}

TEST_F(HeroWeaponWallTest, AWeaponStuckInAFlatFaceEndsThePassesWithoutMovingTheHero) {
  // The underside of a slab has no horizontal normal, so no pass moves the
  // hero and the weapon stays in it: the passes end after ten.
  CollisionLevel level;
  level.Add("op_slab", {200, 10, 200}, {0, -60, 0}, 0x3);  // underside at y -50
  level.Build();
  Character ch(0, {0, 0, 0}, {0, 0, 0});
  HeroPerso = &ch.perso();
  Frame torso(ch.Root(), Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  Frame& weapon = WeaponDefTable[0].model.frame;
  FrameSetParent(&weapon, ch.Root(), false);
  FrameSetPosition(&weapon, ch.Root(), Vec3{0, -45, 0});
  ch.perso().bodyNodes[kBodyNodeTorso] = &torso;
  ch.perso().currentWeapon = 0;
  CheckCorvanWallCol();  // returns
  EXPECT_EQ(ch.root().x, 0.0f);
  FrameSetParent(&weapon, WorldFrame(), false);
}

}  // namespace
