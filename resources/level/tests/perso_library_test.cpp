// The character library: models loaded once and deep-copied into character
// rows with their material states, failed loads, and animation sets
// captured once with their uses counted.
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "resources/archive_builder.h"
#include "resources/level/perso_library.h"
#include "resources/scene/scene_writer.h"
#include "resources/scene/tests/model_test_base.h"
#include "resources/scene/tests/scene_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Loads character models and animation sets through a PersoLibrary local to each test and checks
// how uses are counted in the library and in the global slot tables. The fixture writes an archive
// with a single scene, Models\hero.db, for AcquireModel to load by name and copy into a row.
// Acquiring raises a use count, releasing lowers it, and Purge then drops the entries that have no
// use left. PersoTable and the slot tables outlive a test, so rows are reset both before and after
// it.
class PersoLibraryTest : public ModelTestBase {
 protected:
  void SetUp() override {
    ModelTestBase::SetUp();
    SceneDb skinned = MakeSampleScene();
    // "Opaque" copies "Mat" and differs in name and transparency only, so a difference in the
    // saved flags can come from nothing but the transparency.
    skinned.materials["Opaque"] = skinned.materials.at("Mat");
    skinned.materials["Opaque"].name = "Opaque";
    skinned.materials["Opaque"].transparency = 0.0f;
    std::vector<ArchiveSourceDirectory> persos(1);
    persos[0].name = "Models";
    persos[0].AddFile("hero.db", WriteSceneDb(skinned));
    dir.Write("Datas/Persos.gtz", BuildArchive(persos).gtz);
    TheArchiveManager().AddArchive("Persos", "Datas/Persos.gtz", "");
    ResetAllPersoRows();
  }
  void TearDown() override {
    // The tests write handles such as 5 into the rows by hand. They go back to -1, which stands
    // for no animation, so that no made-up slot number stays in the table for a later test.
    for (Perso& p : PersoTable) {
      FrameAssign(&p.model.frame, *WorldFrame());
      FrameAssign(&p.secondModel.frame, *WorldFrame());
      p.model.nodes.clear();
      p.secondModel.nodes.clear();
      for (auto& group : p.animHandles)
        for (int32_t& h : group) h = -1;
    }
    ResetAllPersoRows();
    ModelTestBase::TearDown();
  }
};

TEST_F(PersoLibraryTest, CharacterModelsBindIntoRowsWithMaterialStates) {
  PersoLibrary library;
  Perso& row = PersoTable[5];
  library.AcquireModel(row, "Models\\hero.db");
  // The scene database is only a stop on the way into the library, so it has to be empty after a
  // good load as well as after a failed one.
  EXPECT_TRUE(CurrentSceneDb.Empty());
  PersoModel* hero = library.FindModel("Models\\hero.db");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->useCount, 1);
  EXPECT_EQ(row.modelSlot, hero->modelSlot);
  EXPECT_EQ(library.FindModelBySlot(row.modelSlot), hero);

  // The skin is bound to the skeleton: its mesh lost its bone names.
  ASSERT_EQ(hero->skin.nodes.size(), 1u);
  ASSERT_EQ(hero->skeleton.nodes.size(), 1u);
  EXPECT_TRUE(hero->skin.nodes[0]->mesh->boneNames.empty());
  EXPECT_EQ(hero->skin.nodes[0]->mesh->boneVertexCounts, (std::vector<uint16_t>{4}));
  // The row's copies: the skeleton is its model, the skin its second model;
  // their own frames, the same meshes.
  ASSERT_EQ(row.secondModel.nodes.size(), 1u);
  EXPECT_NE(&row.secondModel.nodes[0]->frame, &hero->skin.nodes[0]->frame);
  // The copied node must hang on the row's own frame. Left under the library's model, it would
  // follow that frame and not the character's.
  EXPECT_EQ(row.secondModel.nodes[0]->frame.parent, &row.secondModel.frame);
  EXPECT_EQ(row.secondModel.nodes[0]->mesh, hero->skin.nodes[0]->mesh);
  ASSERT_EQ(row.model.nodes.size(), 1u);
  EXPECT_EQ(row.model.nodes[0]->name, "Bone");

  // Translucent "Mat" (alpha 0.5) saves t 0.5 with 0x8000; "Opaque" keeps its flags.
  ASSERT_EQ(hero->materialStates.size(), 2u);
  EXPECT_EQ(hero->materialStates[0].transparency, 0.5f);
  // 0x11 has none of the bits in 0x80006, so the mask changes nothing here and the result is
  // 0x8011, the value the material itself shows below.
  EXPECT_EQ(hero->materialStates[0].flags, (0x00000011u & ~0x80006u) | 0x8000u);
  EXPECT_EQ(hero->materialStates[1].flags, 0x00000011u);
  const Material& mat = hero->slot->materials.at("Mat");
  EXPECT_EQ(mat.flags, 0x8011u);
  EXPECT_EQ(mat.alphaReference, 63);

  // A second row shares the model.
  library.AcquireModel(PersoTable[6], "Models\\hero.db");
  EXPECT_EQ(hero->useCount, 2);
  EXPECT_EQ(library.modelCount, 1);
  const int slot = row.modelSlot;
  // Two rows hold the model, so the first release leaves one use and Purge keeps the entry. The
  // second leaves none, and Purge then removes it and gives back its model slot. The pointer hero
  // must not be read after that.
  library.ReleaseModelBySlot(slot);
  library.Purge();
  EXPECT_EQ(library.modelCount, 1);
  library.ReleaseModelBySlot(slot);
  library.Purge();
  EXPECT_EQ(library.modelCount, 0);
  EXPECT_EQ(ModelSlotTable[slot].useCount, 0);
}

TEST_F(PersoLibraryTest, AMissingModelLeavesTheSceneDatabaseEmpty) {
  PersoLibrary library;
  // A failed load must not leave a half-made entry behind, so the count stays at 0 although
  // AddModel throws.
  EXPECT_THROW(library.AddModel("Models\\missing.db"), std::runtime_error);
  EXPECT_TRUE(CurrentSceneDb.Empty());
  EXPECT_EQ(library.modelCount, 0);
}

TEST_F(PersoLibraryTest, AnimationSetsCaptureOnceAndCountUses) {
  Perso& row = PersoTable[7];
  row.animHandles[0][0] = 5;
  row.animHandles[2][6] = 5;
  row.postureAiFlags[2] = 9;
  // The 2 stands for the row's own two handles on slot 5. Capturing the set adds one use for each
  // handle it holds, which makes 4.
  AnimationSlotTable[5].useCount = 2;
  PersoLibrary library;
  library.AcquireAnimSet("Guard", row);
  EXPECT_EQ(AnimationSlotTable[5].useCount, 4);
  EXPECT_EQ(library.IsAnimSetCaptured("Guard"), 1);
  EXPECT_EQ(library.IsAnimSetCaptured("Nobody"), 0);
  // Changing the row shows that a second acquire does not capture again: the set keeps 5 and only
  // its own count rises, while slot 5 stays at 4. Writing -1 by hand gives no use back.
  row.animHandles[0][0] = -1;
  library.AcquireAnimSet("Guard", row);  // captured already
  EXPECT_EQ(library.FindAnimSet("Guard")->slotIndices[0][0], 5);
  EXPECT_EQ(library.FindAnimSet("Guard")->useCount, 2);
  EXPECT_EQ(AnimationSlotTable[5].useCount, 4);

  Perso& copy = PersoTable[8];
  // Copying the set to another row adds that row's two uses to slot 5, 4 + 2 = 6, and unset
  // handles arrive as -1.
  library.FindAnimSet("Guard")->CopyToDefinition(copy);
  EXPECT_EQ(copy.animHandles[2][6], 5);
  EXPECT_EQ(copy.animHandles[1][1], -1);
  EXPECT_EQ(copy.postureAiFlags[2], 9);
  EXPECT_EQ(AnimationSlotTable[5].useCount, 6);

  library.ReleaseAnimSet("Guard");
  library.ReleaseAnimSet("Guard");
  library.Purge();  // the set's own two uses go back
  EXPECT_EQ(library.animSetCount, 0);
  EXPECT_EQ(AnimationSlotTable[5].useCount, 4);
}

}  // namespace
