// Placing characters, the floor zone under them, pushing them apart, and
// the scripts' zone and room tests.
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "math/collision/tests/collision_fixture.h"
#include "script/script_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The tests act on the global PersoTable, HeroState and script lists, so rows are reset on both
// sides of a test and the rest is cleared afterwards; a leftover character could otherwise join
// the next overlap test. Standing prepares a row, the function under test moves it, and Root reads
// back where its bone ended up.
class PersoPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllPersoRows(); }
  void TearDown() override {
    ResetAllPersoRows();
    HeroState.Init();
    ZoneIndexList.clear();
    RoomIndexList.clear();
  }
  // A present character whose root bone stands at `at`.
  static Perso& Standing(int row, Vec3 at, float radius = 30.0f) {
    Perso& p = PersoTable[row];
    p.life = 100;
    p.colRadius = radius;
    // The bone has no offset from the model frame, so both share one world position. Root reads
    // nodes[0] and therefore needs a row prepared here first.
    p.model.nodes.push_back(
        std::make_unique<MeshNode>(&p.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    SetPersoPosition(row, at);
    return p;
  }
  static Vec3 Root(int row) {
    Vec3 at;
    GetWorldPosition(&at, &PersoTable[row].model.nodes[0]->frame);
    return at;
  }
};

TEST_F(PersoPlacementTest, PlacingMovesEveryFrameAndFindsTheZoneBelow) {
  CollisionLevel level;
  // Y grows downward: the centre at 1500 less the half height of 10 puts the top at 1490. The box
  // reaches 500 to each side in x and z, so x 2000 below misses it.
  level.Add("kw_floor", {500, 10, 500}, {0, 1500, 0}, 0x3);  // top at y 1490
  level.Build();
  Perso& p = Standing(2, {0, 0, 0});
  // Bits 12 to 23 hold 0xABC, which must turn up at the same place in previousHeadingWord.
  p.headingWord = 0x00ABC123;
  p.flags = 0;
  PlacePerso(2, {10, 0, 20});
  Vec3 at;
  for (Frame* f : {&p.model.frame, &p.model.nodes[0]->frame, &p.placement}) {
    GetWorldPosition(&at, f);
    EXPECT_FLOAT_EQ(at.x, 10.0f);
    EXPECT_FLOAT_EQ(at.z, 20.0f);
  }
  EXPECT_FLOAT_EQ(p.previousPosition.z, 20.0f);
  EXPECT_EQ(p.previousHeadingWord & 0xFFF000, 0xABC000u);
  EXPECT_EQ(p.flags, kPersoFlagLanded);
  EXPECT_STREQ(p.zoneCode, "kw");  // 1490 below: within the 2000 of the probe
  // A marker no floor here carries, so a code left alone can be told from one written again. The
  // count of 3 includes the terminator.
  std::copy_n("QQ", 3, p.zoneCode);
  PlacePerso(2, {2000, 0, 0});  // nothing below: the code stays
  EXPECT_STREQ(p.zoneCode, "QQ");
  PlacePerso(2, {0, -600, 0});  // 2090 above the floor: out of reach
  EXPECT_STREQ(p.zoneCode, "QQ");
  PlacePerso(2, {0, 1900, 0});  // under the floor, 410 below its top
  EXPECT_STREQ(p.zoneCode, "kw");
}

TEST_F(PersoPlacementTest, PushOutOfOverlappingCharacters) {
  // Both characters get the same radius, so they touch below twice that value. At 50 apart with
  // radii of 30 the overlap is 10, and only row 0 moves, to 60 away. The height limit lies between
  // 180 and 181: at 181 the distance of about 188 is well inside the 300 of the radii, yet nothing
  // is pushed.
  const struct {
    const char* name;
    Vec3 other;
    float radius;
    uint32_t selfFlags, otherFlags;
    float distanceAfter;  // between the two roots
    int pushedBy;
  } cases[] = {
      {"50 apart, radii 30: 10 away", {50, 0, 0}, 30.0f, 0, 0, 60.0f, 1},
      {"9 apart: too close to tell a direction", {9, 0, 0}, 30.0f, 0, 0, 9.0f, -1},
      {"10 apart: pushed the 50", {10, 0, 0}, 30.0f, 0, 0, 60.0f, 1},
      {"60 apart: not touching", {60, 0, 0}, 30.0f, 0, 0, 60.0f, -1},
      {"181 higher", {50, -181, 0}, 150.0f, 0, 0, std::sqrt(50.0f * 50.0f + 181.0f * 181.0f), -1},
      {"180 higher: along the slanted line", {50, -180, 0}, 150.0f, 0, 0, 300.0f, 1},
      {"lying other", {50, 0, 0}, 30.0f, 0, kPersoFlagLying, 50.0f, -1},
      {"lying self", {50, 0, 0}, 30.0f, kPersoFlagLying, 0, 50.0f, -1},
      {"other out of play", {50, 0, 0}, 30.0f, 0, kPersoFlagRemoved, 50.0f, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAllPersoRows();
    Standing(0, {0, 0, 0}, c.radius).flags = c.selfFlags;
    Standing(1, c.other, c.radius).flags = c.otherFlags;
    // A stale value, so the -1 cases show that the check clears pushedBy itself when nobody
    // pushes.
    PersoTable[0].pushedBy = 7;
    CheckPersoPersoCol(0);
    const Vec3 at = Root(0);
    const Vec3 d{c.other.x - at.x, c.other.y - at.y, c.other.z - at.z};
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), c.distanceAfter, 1e-3f);
    // Straight away from the other one.
    EXPECT_NEAR(at.x * c.other.y, at.y * c.other.x, 1e-2f);
    EXPECT_EQ(PersoTable[0].pushedBy, c.pushedBy);
    EXPECT_NEAR(Root(1).x, c.other.x, 1e-4f);  // the other one stays
  }
}

// Each push is measured from the starting point and then summed: row 1 overlaps by 10 in x, row 2
// by 20 in z, giving (-10, -20). Resolving row 2 after moving for row 1 would give about (-14.5,
// -18.2) instead.
TEST_F(PersoPlacementTest, SeveralOverlapsResolvedFromTheSameStart) {
  Standing(0, {0, 0, 0});
  Standing(1, {50, 0, 0});
  Standing(2, {0, 0, 40});
  CheckPersoPersoCol(0);
  const Vec3 at = Root(0);
  EXPECT_NEAR(at.x, -10.0f, 1e-4f);
  EXPECT_NEAR(at.z, -20.0f, 1e-4f);
  EXPECT_EQ(PersoTable[0].pushedBy, 2);  // the last one
}

TEST_F(PersoPlacementTest, ZoneTestIsTheHerosAndRoomTestAnyCharacters) {
  ZoneIndexList = {"LAB", "ROOF", ""};
  RoomIndexList = {"ab", "xx", "abc"};
  Perso& hero = PersoTable[0];
  hero.flags |= kPersoFlagPlayer;
  HeroState.zoneCount = 1;
  HeroState.zoneEntryCount = 2;
  HeroState.zoneNames[0] = "AB_HALL";
  // Entry 0, "LAB", is found inside this longer name, so the zone test does not need the whole
  // name to match.
  HeroState.zoneNames[1] = "AB_LAB_02";
  HeroState.zoneNames[2] = "ROOF";  // past the count
  EXPECT_EQ(IsPersoInZone(0, 0), 1);
  EXPECT_EQ(IsPersoInZone(0, 1), 0);
  // Index -1 asks for no particular entry: it holds while zoneCount is not zero and fails once it
  // is.
  EXPECT_EQ(IsPersoInZone(0, -1), 1);
  EXPECT_EQ(IsPersoInZone(0, 7), 0);  // outside the list
  EXPECT_EQ(IsPersoInZone(3, 0), 0);  // not the player
  HeroState.zoneCount = 0;
  EXPECT_EQ(IsPersoInZone(0, 0), 0);
  EXPECT_EQ(IsPersoInZone(0, -1), 0);

  Perso& guard = PersoTable[3];
  std::copy_n("AB", 3, guard.zoneCode);
  EXPECT_EQ(IsPersoInRoom(3, 0), 1);  // any case
  EXPECT_EQ(IsPersoInRoom(3, 1), 0);
  EXPECT_EQ(IsPersoInRoom(3, 2), 0);  // a longer entry never matches
  EXPECT_EQ(IsPersoInRoom(3, 9), 0);
  ResetPersoRecord(3);
  EXPECT_EQ(IsPersoInRoom(3, 1), 1);  // just reset: "XX"
  EXPECT_EQ(IsPersoInRoom(0, 1), 1);  // the hero too
}

}  // namespace
