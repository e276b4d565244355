// A level's animated objects: rows read from Level<n>OBJANIMS.GEN with their
// models and shared animation files from the archive "Level", the binding to
// level objects, the limits and the release.
#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/level/animation_files.h"
#include "resources/level/level_tables.h"
#include "resources/level/obj_anims.h"
#include "resources/scene/scene_writer.h"
#include "tools/testing/test_dir.h"
#include "shell/debug_stream.h"

#include "tools/testing/test_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {


SceneNode Node(const std::string& name, const std::string& parent, uint32_t flags) {
  SceneNode n;
  n.rec = kSceneNodeRecordVersion;
  n.name = name;
  n.kindName = flags ? "skeleton" : "mesh";
  n.parentName = parent;
  n.flags = flags;
  return n;
}

// A model with one body node and a two-bone skeleton, or an animation of
// the bones (`frames` keys of rotation about y).
std::vector<uint8_t> ObjectScene(int frames) {
  SceneDb db;
  db.header = kSceneDbHeaderTag;
  db.version = kSceneDbMaxVersion;
  db.nodes["Door"] = Node("Door", "", 0);
  db.nodes["Hinge"] = Node("Hinge", "", 1);
  db.nodes["Leaf"] = Node("Leaf", "Hinge", 1);
  for (const char* bone : {"Leaf", "Hinge"}) {
    if (frames == 0) break;
    SceneAnimation a;
    a.rec = kSceneAnimationRecordVersion;
    a.name = bone;
    a.animWord = uint32_t(frames);
    for (int k = 0; k < frames; ++k) {
      SceneRotationKey key;
      key.time = k;
      a.rotationKeys.push_back(key);
    }
    db.animations[bone] = a;
  }
  return WriteSceneDb(db);
}

int ThrowsWith(const std::string& text, int level) {
  try {
    InitAllObjAnims(level);
  } catch (const std::runtime_error& e) {
    return e.what() == text;
  }
  return 0;
}

class ObjAnimsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCapturingTest();
    ObjAnimCount = 0;
    std::vector<ArchiveSourceDirectory> roots(1);
    roots[0].name = "DATAS";
    ArchiveSourceDirectory& anims = roots[0].AddDirectory("LEVEL5").AddDirectory("ANIMS");
    for (const char* model : {"AA_MI_01.DB", "AA_WA_02.DB", "AA_XX_03.DB", "AA_XX_05.DB"})
      anims.AddFile(model, ObjectScene(0));
    anims.AddFile("OPEN.DB", ObjectScene(12));
    anims.AddFile("CLOSE.DB", ObjectScene(7));
    dir.Write("Datas/Level5.gtz", BuildArchive(roots).gtz);
    TheArchiveManager().AddArchive("Level", "Datas\\Level5.gtz", "");
    // Level objects 0..3; object 2 has no mesh.
    for (const char* name : {"AA_MI_01", "AA_WA_02", "AA_XX_03", "AA_ZZ_04"}) {
      for (MeshObject* object : {&LevelRenderObject, &LevelCollisionObject}) {
        object->nodes.push_back(
            std::make_unique<MeshNode>(&object->frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
        object->nodes.back()->name = name;
        object->nodes.back()->objectFlags = 0x3;
        object->nodes.back()->mesh = std::string(name) == "AA_XX_03" ? nullptr : &mesh;
      }
    }
  }
  void TearDown() override {
    ReleaseObjAnims();
    LevelRenderObject.nodes.clear();
    LevelCollisionObject.nodes.clear();
    TheArchiveManager().CloseAll();
    LogHook = nullptr;
  }
  TempGameDir dir;
  CompiledMesh mesh;
};

const char kObjAnims[] =
    "DIRECTORY : DATAS/LEVEL5/ANIMS/\r\nMAX_OBJANIMS : 6\r\n"
    "OBJANIM_0 :\r\nFILENAME : aa_mi_01\r\nNbAnim : 1\r\nAnim_0 : OPEN\r\nEND_0\r\n"
    "OBJANIM_1 :\r\nFILENAME : AA_WA_02\r\nNbAnim : 3\r\nAnim_0 : OPEN\r\nAnim_2 : CLOSE\r\nEND_1\r\n"
    "OBJANIM_2 :\r\nFILENAME : AA_XX_03\r\nNbAnim : 1\r\nAnim_0 : open\r\nEND_2\r\n"
    "OBJANIM_3 :\r\nFILENAME : AA_ZZ_04\r\nNbAnim : 1\r\nAnim_0 : OPEN\r\nEND_3\r\n"
    "OBJANIM_5 :\r\nFILENAME : AA_XX_05\r\nNbAnim : 9\r\nAnim_0 : OPEN\r\nAnim_1 : OPEN\r\nAnim_2 : OPEN\r\n"
    "Anim_3 : CLOSE\r\nAnim_4 : CLOSE\r\nAnim_5 : CLOSE\r\nEND_5\r\n";

TEST_F(ObjAnimsTest, RowsModelsSharedAnimationsAndBinding) {
  dir.Write("DATAS/GENs/Level5OBJANIMS.GEN", kObjAnims);
  InitAllObjAnims(5);
  EXPECT_EQ(ObjAnimCount, 6);  // skipped rows count too
  const ObjAnim* t = ObjAnimTable;
  EXPECT_EQ(t[0].kind, 3);
  EXPECT_EQ(t[0].fileName, "AA_MI_01");
  EXPECT_EQ(t[0].zoneCode, "AA");
  EXPECT_EQ(t[0].boundObject, -1);  // "MI" objects are never bound
  EXPECT_EQ(LevelRenderObject.nodes[0]->objectFlags, 0x3u);

  EXPECT_EQ(t[1].inUse, 1);
  EXPECT_EQ(t[1].kind, 2);
  EXPECT_EQ(t[1].animationCount, 1);  // Anim_1 missing ends the list
  EXPECT_EQ(t[1].boundObject, 1);
  EXPECT_EQ(LevelRenderObject.nodes[1]->objectFlags, 0x801u);
  EXPECT_EQ(LevelCollisionObject.nodes[1]->objectFlags, 0x801u);
  EXPECT_EQ(t[1].body.nodes.size(), 1u);
  EXPECT_EQ(t[1].skeleton.nodes.size(), 2u);

  const int open = t[1].animations[0];
  ASSERT_GE(open, 0);
  EXPECT_EQ(t[2].animations[0], open);  // same file, one slot
  EXPECT_EQ(t[2].kind, 1);
  EXPECT_EQ(t[2].boundObject, -1);  // its level object has no mesh
  const AnimationSlot& slot = AnimationSlotTable[open];
  EXPECT_EQ(slot.tracks.size(), 2u);
  ASSERT_EQ(slot.skeletonTracks.size(), 2u);
  EXPECT_EQ(slot.skeletonTracks[0], &slot.tracks.at("Hinge"));
  EXPECT_EQ(slot.skeletonTracks[1], &slot.tracks.at("Leaf"));
  ASSERT_EQ(slot.bodyTracks.size(), 1u);
  EXPECT_EQ(slot.bodyTracks[0], nullptr);  // the body node has no track
  EXPECT_FLOAT_EQ(slot.length, 12.0f);
  EXPECT_EQ(slot.nameKey, NameKey("DATAS/LEVEL5/ANIMS/OPEN.DB"));

  // No model: not in use and never bound, so its level object keeps its flags.
  EXPECT_EQ(t[3].inUse, 0);
  EXPECT_EQ(t[3].boundObject, -1);
  EXPECT_EQ(LevelRenderObject.nodes[3]->objectFlags, 0x3u);

  EXPECT_EQ(t[5].animationCount, 5);  // NbAnim capped to the row's five
  EXPECT_NE(DebugLines.find("AA_XX_05: NbAnim 9 cut to 5"), std::string::npos) << DebugLines;
  EXPECT_EQ(AnimationSlotTable[open].useCount, 6);  // rows 0, 1, 2 and three of row 5

  ReleaseObjAnims();
  EXPECT_EQ(AnimationSlotTable[open].useCount, 0);
  EXPECT_EQ(t[1].animations[0], -1);
  EXPECT_TRUE(t[1].skeleton.nodes.empty());
}

TEST_F(ObjAnimsTest, NameKeys) {
  EXPECT_EQ(NameKey(""), 0);
  EXPECT_EQ(NameKey("Z"), 1);
  EXPECT_EQ(NameKey("AB"), 12476);
  EXPECT_EQ(NameKey("A\xE9"), 2 + (255 + 23) * -23);  // signed characters
}

TEST_F(ObjAnimsTest, LimitsAndAbsentFiles) {
  ObjAnimCount = 4;  // left alone when the level has no animated objects
  InitAllObjAnims(6);  // no GEN file
  EXPECT_EQ(ObjAnimCount, 4);
  dir.Write("DATAS/GENs/Level5OBJANIMS.GEN", "MAX_OBJANIMS : 3\r\n");  // no DIRECTORY
  InitAllObjAnims(5);
  EXPECT_EQ(ObjAnimCount, 4);
  dir.Write("DATAS/GENs/Level5OBJANIMS.GEN", "DIRECTORY : X/\r\nMAX_OBJANIMS : 99\r\n");
  InitAllObjAnims(5);
  EXPECT_EQ(ObjAnimCount, 99);
  dir.Write("DATAS/GENs/Level5OBJANIMS.GEN", "DIRECTORY : X/\r\nMAX_OBJANIMS : 100\r\n");
  EXPECT_TRUE(ThrowsWith("(InitAllObjAnims) MAX_OBJANIMS REACH!!!", 5));
}

}  // namespace
