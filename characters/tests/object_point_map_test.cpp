// The object point map and the zone character lists: the records the level
// scripts write for the scene drawing and for themselves.
#include "characters/object_point_map.h"
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "characters/zone_character_lists.h"
#include "math/frame.h"
#include "resources/level/level_tables.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

// Checks a map from object index to a point and a 32-bit value, first directly and then through
// the script calls that find the object by name. Those calls work on globals: the name is looked
// up in the level's object lists, the index found there keys the map, and both records of the
// object get a flag. The zone tests fill lists of row and data pairs and read back the character's
// record. Since all of this is global state, each test has to leave it empty for the next.
TEST(ObjectPointMapTest, ASecondSetReplacesAndCountsOneObject) {
  ObjectPointMap map;
  map.Set(7, Vec3{1, 2, 3}, 0x11223344);
  map.Set(7, Vec3{4, 5, 6}, 0x55667788);
  map.Set(40, Vec3{9, 9, 9}, 1);
  EXPECT_EQ(map.EntryCount(), 2);
  EXPECT_EQ(map.GetPoint(7)->x, 4.0f);
  EXPECT_EQ(map.GetPoint(7)->z, 6.0f);
  EXPECT_EQ(*map.GetValue(7), 0x55667788);
  EXPECT_EQ(map.GetPoint(40)->y, 9.0f);
}

TEST(ObjectPointMapTest, RemovalOfAnAbsentIndexChangesNothingAndAbsentGettersCreateNothing) {
  ObjectPointMap map;
  map.Remove(3);  // empty map
  EXPECT_EQ(map.EntryCount(), 0);
  map.Set(3, Vec3{1, 1, 1}, 5);
  map.Remove(99);
  EXPECT_EQ(map.EntryCount(), 1);
  // The value 0 below, not the 5 stored at index 3, shows that the only entry did not answer.
  EXPECT_EQ(map.GetPoint(12)->x, 1.0f);  // an absent index answers as the empty map
  EXPECT_EQ(*map.GetValue(12), 0);
  EXPECT_EQ(map.EntryCount(), 1);
  map.Remove(3);
  EXPECT_EQ(map.EntryCount(), 0);
  EXPECT_EQ(map.GetPoint(3)->x, 1.0f);
}

TEST(ObjectPointMapTest, ScriptEntriesByNameSetAndClearFlag40OnBothRecords) {
  CompiledMesh mesh;
  LevelRenderObject.nodes.push_back(std::make_unique<MeshNode>(WorldFrame(), Vec3{}, Quaternion{0, 0, 0, 1}, 1.0f));
  MeshNode collision(WorldFrame(), Vec3{}, Quaternion{0, 0, 0, 1}, 1.0f);
  MeshNode& render = *LevelRenderObject.nodes.back();
  render.name = "AA_LAMP";
  render.mesh = &mesh;
  render.objectFlags = collision.objectFlags = 0x3;
  // Both lists give the object index 0, which pairs the two records. They hold plain pointers, one
  // to a local, so they must be emptied before the test returns.
  LevelObjectList = {ObjectListEntry{&render, 0}};
  LevelObjectStateList = {ObjectListEntry{&collision, 0}};
  ObjectPointMap map;
  ObjectPointMapInstance = &map;
  SetPointMapEntry("AA_LAMP", Vec3{1, 2, 3}, 300, -4, 16);
  SetPointMapEntry("NO_SUCH", Vec3{9, 9, 9}, 1, 1, 1);
  EXPECT_EQ(map.EntryCount(), 1);
  EXPECT_EQ(render.objectFlags, 0x43u);
  EXPECT_EQ(collision.objectFlags, 0x43u);
  // 300 becomes FF, -4 becomes 00 and 16 becomes 10, under a top byte of FF.
  EXPECT_EQ(static_cast<uint32_t>(*map.GetValue(0)), 0xFFFF0010u);  // each channel clamped to 0..255
  EXPECT_EQ(map.GetPoint(0)->y, 2.0f);
  RemovePointMapEntry("AA_LAMP");
  EXPECT_EQ(map.EntryCount(), 0);
  EXPECT_EQ(render.objectFlags, 0x3u);
  EXPECT_EQ(collision.objectFlags, 0x3u);
  ObjectPointMapInstance = nullptr;
  LevelObjectList.clear();
  LevelObjectStateList.clear();
  LevelRenderObject.nodes.clear();
}

class ZoneCharacterListTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    for (ZoneCharacterList& list : ZoneCharacterLists) list = ZoneCharacterList();
    for (int row = 0; row < 8; ++row) ResetPersoRecord(row);
  }
};

TEST_F(ZoneCharacterListTest, TheSeventhRegistrationIsRefusedAndChangesNothing) {
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(AttachPersoToZone(2, row, row * 10), 1);
  const ZoneCharacterList before = ZoneCharacterLists[2];
  EXPECT_EQ(AttachPersoToZoneNoData(2, 7), 0);
  EXPECT_EQ(PersoTable[7].zoneAttachment, -1);
  EXPECT_EQ(ZoneCharacterLists[2].count, 6);
  EXPECT_EQ(ZoneCharacterLists[2].pairs[5].row, before.pairs[5].row);
  // Row n carries n * 10, so the sixth pair holds 60.
  EXPECT_EQ(ZoneCharacterLists[2].pairs[5].data, 60);
  // Row 3 is the third pair of list 2, yet this field reads 0: it holds neither the list's number
  // nor the pair's.
  EXPECT_EQ(PersoTable[3].zoneAttachment, 0);
  EXPECT_EQ(AttachPersoToZone(5, 1, 0), 0);  // no such record
}

TEST_F(ZoneCharacterListTest, OneRowRegisteredTwiceFillsTwoPairs) {
  EXPECT_EQ(AttachPersoToZone(0, 4, 11), 1);
  EXPECT_EQ(AttachPersoToZoneNoData(0, 4), 1);
  const ZoneCharacterList& list = ZoneCharacterLists[0];
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.pairs[0].row, 4);
  EXPECT_EQ(list.pairs[0].data, 11);
  EXPECT_EQ(list.pairs[1].row, 4);
  EXPECT_EQ(list.pairs[1].data, 0);
}

}  // namespace
