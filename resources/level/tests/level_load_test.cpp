// Level load and unload on small levels built in code: the tables a load
// fills, the progress it reports, what unload leaves, the zone scene, and
// the errors that damaged level data gives.
#include "fx/fx_managers.h"
#include "resources/level/level_data.h"
#include "math/frame.h"
#include "resources/level/level_tables.h"
#include "resources/level/tests/level_fixture.h"

#include "frontend/loading_screen.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_manager.h"
#include "resources/scene/model_slots.h"
#include "resources/scene/scene_writer.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace {

// The observer is a plain function without context, so the values it receives are kept in a
// global. SetUp empties it, or a test would also see the values of the one before.
std::vector<int> g_progress;
void RecordProgress(int value) { g_progress.push_back(value); }

class LevelLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    g_progress.clear();
    LoadingProgressObserver = &RecordProgress;
  }
  // This also runs after a failed assertion and after tests that have already unloaded, so both
  // releases have to work with nothing loaded. The observer is cleared first, so it records
  // nothing during the clean-up.
  void TearDown() override {
    LoadingProgressObserver = nullptr;
    ReleaseZoneScene();
    UnloadLevelData();
  }
  // The message of the error a load of `level` stops with ("" when none).
  static std::string LoadError(int level) {
    // An empty result cannot contain any of the expected pieces, so a load that wrongly succeeds
    // fails the test as well.
    try {
      LoadLevelData(level, 0, 50);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  TempGameDir dir_;
};

std::vector<uint32_t> RenderFlags() {
  std::vector<uint32_t> flags;
  for (const auto& node : LevelRenderObject.nodes) flags.push_back(node->objectFlags);
  return flags;
}

std::vector<int> Members(const ZoneEntry& entry) {
  std::vector<int> list;
  for (const ZoneMember& m : entry.members) list.push_back(m.objectIndex);
  return list;
}

TEST_F(LevelLoadTest, FillsObjectFlagsZonesPortalsAndObjectListsFromTheNames) {
  WriteTestLevel(25, MakeTestLevelScene());
  LoadLevelData(25, 0, 50);
  // The range 0 to 50 is reported in ten equal steps with both ends included, which makes eleven
  // values.
  EXPECT_EQ(g_progress, (std::vector<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50}));

  ASSERT_EQ(LevelRenderObject.nodes.size(), 11u);
  ASSERT_EQ(LevelCollisionObject.nodes.size(), 11u);
  // In object order: the two zone parts have 3, the portals and the door 0xB, the object without a
  // mesh 0. The two mirrors differ by their longer side: 0x8081 for the one along z, 0x4081 for
  // the one along x.
  EXPECT_EQ(RenderFlags(), (std::vector<uint32_t>{3, 3, 0xB, 0xB, 0, 2, 0x8081, 0x1003, 0xB, 0x2003, 0x4081}));
  for (size_t i = 0; i < 11; ++i) {
    const MeshNode& r = *LevelRenderObject.nodes[i];
    const MeshNode& c = *LevelCollisionObject.nodes[i];
    EXPECT_EQ(c.objectFlags, r.objectFlags) << i;
    EXPECT_EQ(c.name, r.name) << i;
    if (r.mesh) {
      EXPECT_EQ(r.mesh->name, r.name);
      // The collided copy too: effects pick objects by its zone letters.
      ASSERT_NE(c.mesh, nullptr) << i;
      EXPECT_EQ(c.mesh->name, r.name) << i;
    }
  }
  // An object takes the name of its mesh in upper case; without a mesh it keeps the node's own
  // name as written.
  EXPECT_EQ(LevelRenderObject.nodes[7]->name, "AA_GUN_01");
  EXPECT_EQ(LevelRenderObject.nodes[4]->name, "o04");

  ASSERT_EQ(ZoneMap.size(), 2u);
  // A portal's name holds two zones, and each of them gets an entry leading to the other.
  // CC_ENC_AA appears in neither map, since no part makes CC a zone.
  EXPECT_EQ(ZoneMap["AA"].portals, (std::map<std::string, std::string>{{"AA_ENC_BB", "BB"}}));
  EXPECT_EQ(ZoneMap["BB"].portals, (std::map<std::string, std::string>{{"AA_ENC_BB", "AA"}}));
  EXPECT_EQ(Members(ZonePartLists["AA"]), std::vector<int>{0});
  EXPECT_EQ(Members(ZonePartLists["BB"]), std::vector<int>{1});
  EXPECT_EQ(ZoneObjectLists.size(), 2u);  // no list for the unknown zone CC
  // Object 8, CC_ENC_AA, is in AA's list through the second zone in its name, and object 2 is in
  // both lists. Objects 0 and 1 are zone parts and stay out.
  EXPECT_EQ(Members(ZoneObjectLists["AA"]), (std::vector<int>{2, 3, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Members(ZoneObjectLists["BB"]), (std::vector<int>{2, 10}));
  ASSERT_EQ(PortalObjectMap.size(), 2u);
  EXPECT_EQ(PortalObjectMap["CC_ENC_AA"].node, LevelRenderObject.nodes[8].get());
  EXPECT_EQ(PortalObjectMap["AA_ENC_BB"].linked, 1);

  // Objects without a mesh repeat the previous entry; ten have a mesh.
  ASSERT_EQ(LevelObjectList.size(), 11u);
  // Each value is the index of the latest entry that has a mesh, up to and including that object.
  // Object 4 has none and repeats 3, so from object 5 on the value is the object's index minus
  // one.
  std::vector<int> last;
  for (const ObjectListEntry& e : LevelObjectList) last.push_back(e.lastEntry);
  EXPECT_EQ(last, (std::vector<int>{0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(RenderObjectEntries.size(), 10u);
  EXPECT_EQ(RenderObjectEntries[4].objectIndex, 5);
  EXPECT_EQ(ObjectBoxes.size(), 10u);
  EXPECT_EQ(ObjectBoxEntries[4].node, LevelCollisionObject.nodes[5].get());
  EXPECT_EQ(LevelObjectStateList[4].lastEntry, 3);
  ASSERT_NE(ObjectBoxTree, nullptr);
  ASSERT_NE(ObjectBoxTree->root, nullptr);
  // The gun's box: centre (10, -1, 10), half sizes (2, 1, 2).
  EXPECT_FLOAT_EQ(ObjectBoxes[6].min.x, 8.0f);
  EXPECT_FLOAT_EQ(ObjectBoxes[6].max.y, 0.0f);
  EXPECT_FLOAT_EQ(ObjectBoxes[6].max.z, 12.0f);

  ASSERT_EQ(ObjectWordListRefs.size(), 11u);
  ASSERT_NE(ObjectWordListRefs[5], nullptr);
  EXPECT_EQ(*ObjectWordListRefs[5], (NodeWordList{7, 8, 9}));
  EXPECT_EQ(ObjectWordListRefs[4], nullptr);
  EXPECT_EQ(ObjectFaceMaterialRefs.size(), 11u);
  EXPECT_EQ(LevelRenderMeshes.size(), 10u);
  EXPECT_EQ(LevelCollisionMeshes.size(), 10u);
  ASSERT_GE(LevelModelSlot, 0);
  EXPECT_EQ(ModelSlotTable[LevelModelSlot].materials.count("Stone"), 1u);
  // The parsed scene is only a stage of the load; the tables checked above have to stand without
  // it.
  EXPECT_TRUE(CurrentSceneDb.Empty());
}

TEST_F(LevelLoadTest, ZonesAreKnownBeforePortalsAreLinkedAndDoorPartsCountTwice) {
  SceneDb db = MakeTestLevelScene();
  // Objects follow the sorted node names: "a00" comes before "o00" and moves every index up by
  // one, so CC_ENC_AA goes from 8 to 9 and "o11" becomes 12.
  db.nodes["a00"] = MakeLevelNode("a00", "", {0, 0, 0});  // first object, no mesh
  db.meshes["cc_dor_part"] = MakeBoxMesh("cc_dor_part", {1, 1, 1});
  db.nodes["o11"] = MakeLevelNode("o11", "cc_dor_part", {0, 0, 0});
  WriteTestLevel(25, db);
  LoadLevelData(25, 0, 50);
  // A first object without a mesh has no earlier entry to repeat, which -1 marks.
  EXPECT_EQ(LevelObjectList[0].lastEntry, -1);
  EXPECT_EQ(LevelObjectStateList[0].lastEntry, -1);
  // CC now owns a part, so the portal CC_ENC_AA (object 9) links both ways.
  EXPECT_EQ(ZoneMap["CC"].portals, (std::map<std::string, std::string>{{"CC_ENC_AA", "AA"}}));
  EXPECT_EQ(ZoneMap["AA"].portals.at("CC_ENC_AA"), "CC");
  EXPECT_EQ(Members(ZonePartLists["CC"]), std::vector<int>{12});
  // Object 4 is AA_DOR_CC, which had no second list to enter while CC was unknown. Object 12 is
  // both a door and a part by its name, so it is here and in the part list.
  EXPECT_EQ(Members(ZoneObjectLists["CC"]), (std::vector<int>{4, 9, 12}));
  EXPECT_EQ(LevelRenderObject.nodes[12]->objectFlags, 0xBu);
}

TEST_F(LevelLoadTest, LightsAndTheLightTree) {
  WriteTestLevel(25, MakeTestLevelScene());
  // Equal ends leave no range to report, so the observer must not be called even once.
  LoadLevelData(25, 0, 0);
  EXPECT_TRUE(g_progress.empty());
  ASSERT_EQ(LevelLights.size(), 2u);
  EXPECT_EQ(LevelLightCopies.size(), 2u);
  EXPECT_EQ(LevelLights[0].name, "Ambient");
  EXPECT_EQ(AmbientLight.name, "Ambient");
  EXPECT_FLOAT_EQ(AmbientLight.range, 10.0f);
  EXPECT_EQ(LightBoxIndices, (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(LightBoxes.size(), 2u);
  EXPECT_FLOAT_EQ(LightBoxes[1].min.x, 75.0f);
  EXPECT_FLOAT_EQ(LightBoxes[1].max.x, 125.0f);
  EXPECT_FLOAT_EQ(LightBoxes[1].min.y, -25.0f);
  ASSERT_NE(LightBoxTree, nullptr);
  BoxTreeQuery query;
  // The query box, at x 110 to 111, lies inside the lamp's box (75 to 125) but beyond the ambient
  // light's (-50 to 50), so index 1 alone comes back.
  BoxTreeQueryBox(&query, LightBoxTree.get(), BBox{{110, 0, 0}, {111, 1, 1}});
  EXPECT_EQ(query.results, std::vector<uint16_t>{1});
}

TEST_F(LevelLoadTest, ASceneWithoutLightsGivesEmptyLightTables) {
  SceneDb db = MakeTestLevelScene();
  db.lights.clear();
  WriteTestLevel(25, db);
  LoadLevelData(25, 0, 55);  // steps of 5, ending at 50
  EXPECT_EQ(g_progress.back(), 50);
  EXPECT_EQ(g_progress.size(), 11u);
  EXPECT_TRUE(LevelLights.empty());
  EXPECT_TRUE(LightBoxes.empty());
  // Without lights the tree still exists and can be queried; after an unload it is null instead.
  ASSERT_NE(LightBoxTree, nullptr);
  BoxTreeQuery query;
  BoxTreeQueryBox(&query, LightBoxTree.get(), BBox{{-1e6f, -1e6f, -1e6f}, {1e6f, 1e6f, 1e6f}});
  EXPECT_TRUE(query.results.empty());
}

TEST_F(LevelLoadTest, UnloadEmptiesEveryLevelTableAndClosesTheArchive) {
  WriteTestLevel(25, MakeTestLevelScene());
  LoadLevelData(25, 0, 50);
  const int slot = LevelModelSlot;
  // An effect polygon store on a level mesh goes before the mesh does.
  FXListRegistry registry;
  FXListRegistry* const savedRegistry = FXListRegistryInstance;
  // The local registry takes the global one's place during the unload, which has to find and drop
  // this store through it. The saved pointer goes back before the local registry leaves scope.
  FXListRegistryInstance = &registry;
  MeshNode* wall = LevelCollisionObject.nodes.front().get();
  ASSERT_NE(registry.GetObjectNode(wall->mesh, &wall->frame), nullptr);
  UnloadLevelData();
  FXListRegistryInstance = savedRegistry;
  EXPECT_EQ(registry.firstStore, nullptr);
  EXPECT_EQ(LevelModelSlot, -1);
  EXPECT_EQ(ModelSlotTable[slot].useCount, 0);
  EXPECT_EQ(TheArchiveManager().FindArchive("Level"), nullptr);
  EXPECT_TRUE(LevelLights.empty() && LevelLightCopies.empty() && LightBoxes.empty() && LightBoxIndices.empty());
  EXPECT_EQ(LightBoxTree, nullptr);
  EXPECT_EQ(ObjectBoxTree, nullptr);
  EXPECT_TRUE(NodeWordLists.empty() && ObjectWordListRefs.empty() && NodeFaceMaterials.empty() &&
              ObjectFaceMaterialRefs.empty());
  EXPECT_TRUE(LevelRenderMeshes.empty() && LevelRenderObject.nodes.empty());
  EXPECT_TRUE(LevelCollisionMeshes.empty() && LevelCollisionObject.nodes.empty());
  EXPECT_TRUE(ObjectBoxes.empty() && ObjectBoxEntries.empty() && LevelObjectStateList.empty());
  EXPECT_TRUE(RenderObjectEntries.empty() && LevelObjectList.empty());
  EXPECT_TRUE(ZoneMap.empty() && ZonePartLists.empty() && ZoneObjectLists.empty() && PortalObjectMap.empty());
  EXPECT_EQ(LevelRenderObject.frame.parent, WorldFrame());

  // A second load after an unload gives the same tables again.
  LoadLevelData(25, 0, 50);
  EXPECT_EQ(LevelObjectList.size(), 11u);
  EXPECT_EQ(ZoneObjectLists["AA"].members.size(), 7u);
}

TEST_F(LevelLoadTest, TheZoneSceneFillsItsOwnTablesWhenItsFileExists) {
  WriteTestLevel(25, MakeTestLevelScene());
  LoadLevelData(25, 0, 50);
  // A missing zone file is no error: the call returns with the tables empty and the tree null.
  LoadZoneScene("DATAS\\LEVEL25\\ZONES\\NONE.DB");
  EXPECT_TRUE(ZoneSceneBoxes.empty());
  EXPECT_EQ(ZoneBoxTree, nullptr);

  SceneDb zones;
  zones.version = kSceneDbMaxVersion;
  zones.meshes["z1"] = MakeBoxMesh("z1", {10, 10, 10});
  zones.nodes["a"] = MakeLevelNode("a", "z1", {0, 0, 0});
  zones.nodes["b"] = MakeLevelNode("b", "", {0, 0, 0});
  zones.nodes["c"] = MakeLevelNode("c", "z1", {100, 0, 0});
  // This is a loose file on disk, not an archive entry. The name asked for below differs in case
  // and separators, so the file lookup has to bridge both.
  dir_.Write("Datas/LEVEL25/ZONES/Z1.DB", WriteSceneDb(zones));
  LoadZoneScene("DATAS\\LEVEL25\\ZONES\\Z1.DB");
  EXPECT_EQ(ZoneSceneNodeRefs.size(), 3u);
  ASSERT_EQ(ZoneSceneBoxEntries.size(), 2u);
  // Node "b" has no mesh and gets no box, so the second box belongs to node index 2, and its lower
  // x is 100 - 10 = 90.
  EXPECT_EQ(ZoneSceneBoxEntries[1].objectIndex, 2);
  EXPECT_FLOAT_EQ(ZoneSceneBoxes[1].min.x, 90.0f);
  ASSERT_NE(ZoneBoxTree, nullptr);
  EXPECT_TRUE(CurrentSceneDb.Empty());
  ReleaseZoneScene();
  EXPECT_TRUE(ZoneSceneObject.nodes.empty() && ZoneSceneMeshes.empty());
}

TEST_F(LevelLoadTest, BoxBoundsOfARotatedScaledBox) {
  Frame object(WorldFrame(), Vec3{10, 0, 0}, Quaternion{0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)}, 2.0f);
  // Centre (1, 0, 0), a radius left at 0, identity axes and half sizes (1, 2, 3), in the layout
  // MakeBoxMesh uses for its placement.
  const std::array<float, 16> box = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3};
  float b[6];
  ComputeBoxBoundsInFrame(b, WorldFrame(), &object, box);
  // Quarter turn about y: x extent from the z half-size, z from x.
  EXPECT_NEAR(b[3] - b[0], 12.0f, 1e-4f);
  EXPECT_NEAR(b[4] - b[1], 8.0f, 1e-4f);
  EXPECT_NEAR(b[5] - b[2], 4.0f, 1e-4f);
  EXPECT_NEAR((b[0] + b[3]) / 2, 10.0f, 1e-4f);
  // The box centre's x offset of 1 turns into z and doubles to 2. Its sign depends on the
  // direction of the turn, and the absolute value accepts either.
  EXPECT_NEAR(std::fabs(b[2] + b[5]) / 2, 2.0f, 1e-4f);
}

TEST_F(LevelLoadTest, DamagedLevelDataStopsWithAMessageNamingTheFileOrLevel) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int level;
    std::vector<std::string> expected;  // pieces of the message
  };
  const std::vector<Case> cases = {
      {"missing archive", [] {}, 24, {"Level24.gtz"}},
      {"level absent from LEVELS.GEN",
       [] {
         WriteTestLevel(26, MakeTestLevelScene());
         WriteTestLevel(25, MakeTestLevelScene());  // LEVELS.GEN now knows 25 only
       },
       26, {"26", "LEVELS.GEN"}},
      {"truncated scene file",
       [] {
         std::vector<uint8_t> bytes = WriteSceneDb(MakeTestLevelScene());
         bytes.resize(bytes.size() / 2);
         WriteTestLevel(25, bytes);
       },
       25, {"LEVEL25.DB"}},
      {"skeleton node",
       [] {
         SceneDb db = MakeTestLevelScene();
         db.nodes["o03"].kindName = "skeleton";
         WriteTestLevel(25, db);
       },
       25, {"LEVEL25.DB", "skeleton"}},
      {"object name too short",
       [] {
         SceneDb db = MakeTestLevelScene();
         db.meshes["ab"] = MakeBoxMesh("ab", {1, 1, 1});
         db.nodes["o04"].meshName = "ab";
         WriteTestLevel(25, db);
       },
       25, {"\"AB\"", "LEVEL25.DB"}},
      {"portal name too short",
       [] {
         SceneDb db = MakeTestLevelScene();
         db.meshes["aa_enc"] = MakeBoxMesh("aa_enc", {1, 1, 1});
         // The name marks a portal but stops before the second zone, without which it cannot be
         // linked.
         db.nodes["o04"].meshName = "aa_enc";
         WriteTestLevel(25, db);
       },
       25, {"\"AA_ENC\"", "LEVEL25.DB"}},
  };
  for (const Case& c : cases) {
    // Files of earlier cases would otherwise remain, and a case could load a level it did not
    // write.
    std::filesystem::remove_all("Datas");
    c.prepare();
    const std::string message = LoadError(c.level);
    for (const std::string& piece : c.expected)
      EXPECT_NE(message.find(piece), std::string::npos) << c.what << ": " << message;
    // A load that threw can leave tables partly filled and the archive open, so it is unloaded
    // before the next case deletes the directory.
    UnloadLevelData();
    EXPECT_TRUE(CurrentSceneDb.Empty()) << c.what;
  }
}

}  // namespace
