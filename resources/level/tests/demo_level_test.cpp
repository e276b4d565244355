// The demo level 25 as built into the demo game directory: the object
// flags, zone graph, doors and light tree its sources give, its zone
// scene, and `kvxdata level check` on it.
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "resources/level/obj_anims.h"
#include "resources/level/object_queries.h"

#include "frontend/loading_screen.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_manager.h"

#include "tools/testing/run_command.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Loads demo level 25 through the real loaders and compares the resulting global tables with
// values known from its sources, then runs the command-line check on the same data. The fixture
// works from inside the game directory, because the loaders use relative paths, and unloads
// everything afterwards. The directory comes from KVX_GAME_DIR and is empty when that is unset,
// which makes the fixture's SetUp fail.
std::string GameDir() {
  const char* dir = std::getenv("KVX_GAME_DIR");
  return dir ? dir : "";
}

// Global because RecordProgress receives only the value; SetUp empties it so that each test sees
// its own steps.
std::vector<int> g_progress;
void RecordProgress(int value) { g_progress.push_back(value); }

class DemoLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    char buf[4096];
    // Saved before the directory changes, since TearDown runs even when the assertion below fails
    // and then needs a path to return to.
    previous_ = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(GameDir().c_str()), 0) << "the demo game directory is not built: " << GameDir();
    TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
    g_progress.clear();
    LoadingProgressObserver = &RecordProgress;
  }
  void TearDown() override {
    LoadingProgressObserver = nullptr;
    ReleaseZoneScene();
    UnloadLevelData();
    TheArchiveManager().CloseArchive("Gens");
    EXPECT_EQ(chdir(previous_.c_str()), 0);
  }
  std::string previous_;
};

uint32_t FlagsOf(const std::string& name) {
  const int index = FindObjectIndexByName(name);
  EXPECT_GE(index, 0) << name;
  // A missing name is recorded as a failure and yields 0, so -1 is never used as an index.
  return index < 0 ? 0 : LevelRenderObject.nodes[index]->objectFlags;
}

TEST_F(DemoLevelTest, LoadsZonesPortalsDoorsFlagsAndLights) {
  LoadLevelData(25, 0, 50);
  // The arguments 0 and 50 bound the reported progress, which arrives in eleven steps of 5 with
  // both ends included.
  EXPECT_EQ(g_progress, (std::vector<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50}));
  EXPECT_EQ(LevelRenderObject.nodes.size(), 45u);  // with the effects' action points and markers

  const std::pair<const char*, uint32_t> flags[] = {
      {"R1_SOL_PART", 0x3}, {"R1_MUR_01", 0x3},    {"R1_TOI_01", 0x2},    {"R1_CAI_01", 0x3},
      {"R1_CAM_01", 0x2003}, {"R1_ENC_R2", 0xB},   {"R2_ENC_R3", 0xB},    {"R2_DOR_R3", 0xB},
      {"R3_GUN_01", 0x1003}, {"R3_MIR_01", 0x8081}, {"R1_PMI_050", 0x3}};
  for (const auto& [name, expected] : flags) EXPECT_EQ(FlagsOf(name), expected) << name;

  ASSERT_EQ(ZoneMap.size(), 3u);
  using Portals = std::map<std::string, std::string>;
  // Each portal is listed in both zones it joins, with the opposite zone as its value, so two
  // portals make four entries across the three zones.
  EXPECT_EQ(ZoneMap["R1"].portals, (Portals{{"R1_ENC_R2", "R2"}}));
  EXPECT_EQ(ZoneMap["R2"].portals, (Portals{{"R1_ENC_R2", "R1"}, {"R2_ENC_R3", "R3"}}));
  EXPECT_EQ(ZoneMap["R3"].portals, (Portals{{"R2_ENC_R3", "R2"}}));
  EXPECT_EQ(PortalObjectMap.size(), 2u);
  // The door between two zones has to be a member of both.
  const int door = FindObjectIndexByName("R2_DOR_R3");
  for (const char* zone : {"R2", "R3"}) {
    const auto& members = ZoneObjectLists[zone].members;
    EXPECT_TRUE(std::any_of(members.begin(), members.end(), [&](const ZoneMember& m) { return m.objectIndex == door; }))
        << zone;
  }

  ASSERT_EQ(LevelLights.size(), 3u);
  EXPECT_EQ(AmbientLight.name, "Ambient");
  // Under the room 3 lamp: the ambient light's box covers the level, room
  // 1's lamp does not reach.
  BoxTreeQuery query;
  // The box is 2 units wide around (-900, -180, -2300). The results are sorted because the check
  // should not depend on the order in which the tree is walked.
  BoxTreeQueryBox(&query, LightBoxTree.get(), BBox{{-901, -181, -2301}, {-899, -179, -2299}});
  std::sort(query.results.begin(), query.results.end());
  EXPECT_EQ(query.results, (std::vector<uint16_t>{0, 2}));
  EXPECT_EQ(LevelLights[2].name, "r3_lamp");

  LoadZoneScene("DATAS\\LEVEL25\\ZONES\\ZONES.DB");
  EXPECT_EQ(ZoneSceneBoxes.size(), 3u);
  // The hero's start lies in room 1's volume.
  BoxTreeQuery zones;
  // Equal corners make the box a single point, so exactly one zone should contain it.
  BoxTreeQueryBox(&zones, ZoneBoxTree.get(), BBox{{-1542, -1, -2303}, {-1542, -1, -2303}});
  ASSERT_EQ(zones.results.size(), 1u);
  EXPECT_EQ(ZoneSceneBoxEntries[zones.results[0]].node->name, "R1");
}

TEST_F(DemoLevelTest, TheFanIsDrivenByItsObjectAnimation) {
  LoadLevelData(25, 0, 50);
  EXPECT_EQ(FlagsOf("R3_FAN_01"), 0x3u);
  // Must follow the level load, because the animation is bound to an object by its index in the
  // loaded level.
  InitAllObjAnims(25);
  const int row = FindObjAnim("R3_FAN_01");
  ASSERT_GE(row, 0);
  EXPECT_EQ(ObjAnimTable[row].inUse, 1);
  EXPECT_EQ(ObjAnimTable[row].animationCount, 1);
  EXPECT_EQ(ObjAnimTable[row].boundObject, FindObjectIndexByName("R3_FAN_01"));
  // Binding turns 0x3 into 0x801: bit 0x800 is set and bit 0x2 is cleared.
  EXPECT_EQ(FlagsOf("R3_FAN_01"), 0x801u);
  // The fixture's TearDown does not release object animations, so the test does it itself.
  ReleaseObjAnims();
}

// Runs outside the fixture, so the working directory is unchanged and the game directory is passed
// as an argument.
TEST(KvxdataLevel, ChecksALevelAndReportsItsTablesAndLoadSteps) {
  CommandResult ok = RunKvxdata("level check " + GameDir() + " 25");
  EXPECT_EQ(ok.exitCode, 0) << ok.output;
  for (const char* piece : {"objects 45 (with mesh 34), portals 2, doors 1, mirrors 1", "lights 3, ambient yes",
                            "zone R2: parts 1, objects 6, neighbours R1 (through R1_ENC_R2) R3 (through R2_ENC_R3)",
                            "load steps (ms): unload", "collision scene"})
    EXPECT_NE(ok.output.find(piece), std::string::npos) << piece << "\n" << ok.output;

  CommandResult missing = RunKvxdata("level check " + GameDir() + " 24");
  // The exit codes tell two failures apart: 1 when the level's archive is not there, 3 when the
  // level number or the subcommand is not accepted.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("Level24.gtz"), std::string::npos) << missing.output;
  EXPECT_EQ(RunKvxdata("level check " + GameDir() + " 300").exitCode, 3);
  EXPECT_EQ(RunKvxdata("level inspect " + GameDir() + " 25").exitCode, 3);
}

}  // namespace
