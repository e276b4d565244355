// Object models and the character library: loading through the model load
// sequence, sharing and counting, deep copies into character rows, material
// states and animation sets.
#include "image/texture/texture_manager.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/scene/object_models.h"
#include "resources/scene/perso_library.h"
#include "resources/scene/scene_reader.h"
#include "resources/scene/scene_writer.h"
#include "resources/scene/tests/model_test_base.h"
#include "resources/scene/tests/scene_fixtures.h"
#include "tools/testing/test_dir.h"
#include "shell/directx/directx_lists.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ModelTypes : public ModelTestBase {
 protected:
  void SetUp() override {
    ModelTestBase::SetUp();
    SceneDb skinned = MakeSampleScene();
    skinned.materials["Opaque"] = skinned.materials.at("Mat");
    skinned.materials["Opaque"].name = "Opaque";
    skinned.materials["Opaque"].transparency = 0.0f;
    SceneDb plain = skinned;
    plain.nodes.erase("Bone");
    std::vector<ArchiveSourceDirectory> objects(1), persos(1);
    objects[0].name = "Effects";
    objects[0].AddFile("box.db", WriteSceneDb(plain));
    std::vector<uint8_t> broken = WriteSceneDb(plain);
    broken.resize(broken.size() - 9);
    objects[0].AddFile("broken.db", broken);
    persos[0].name = "Models";
    persos[0].AddFile("hero.db", WriteSceneDb(skinned));
    dir.Write("Datas/Objects.gtz", BuildArchive(objects).gtz);
    dir.Write("Datas/Persos.gtz", BuildArchive(persos).gtz);
    TheArchiveManager().AddArchive("Objects", "Datas/Objects.gtz", "");
    TheArchiveManager().AddArchive("Persos", "Datas/Persos.gtz", "");
  }
};

TEST_F(ModelTypes, ObjectModelsSharedByNameAndKind) {
  ObjectModelCache cache;
  cache.SelectGroup("Effects\\");
  MeshObject* skin = nullptr;
  MeshObject* skeleton = reinterpret_cast<MeshObject*>(1);
  ObjectModel* box = cache.GetModel("box.db", &skin, &skeleton, 0);
  EXPECT_TRUE(CurrentSceneDb.Empty());
  EXPECT_EQ(skin, &box->skin);
  EXPECT_EQ(skeleton, nullptr);
  EXPECT_EQ(box->hasSkeleton, 0);
  EXPECT_EQ(box->useCount, 0);
  ASSERT_EQ(box->skin.nodes.size(), 1u);
  // Farthest corner of the quad (1, 1, 2) from the mesh origin.
  EXPECT_FLOAT_EQ(box->radius, std::sqrt(6.0f));
  EXPECT_EQ(ModelSlotTable[box->modelSlot].directory, "Effects\\");
  EXPECT_EQ(cache.GetModel("box.db", nullptr, nullptr, 0), box);

  ObjectModel* ghost = cache.GetModel("box.db", nullptr, nullptr, 2);
  EXPECT_NE(ghost, box);
  const Material& m = ModelSlotTable[ghost->modelSlot].materials.at("Mat");
  EXPECT_EQ(m.diffuse.w, 0.0f);
  EXPECT_EQ(m.flags & 0x2002u, 0x2002u);

  EXPECT_EQ(cache.AddRefModel(&box->skin, 0), 1);
  EXPECT_EQ(cache.AddRefModel(&box->skin, 0), 1);
  EXPECT_EQ(cache.AddRefModel(&box->skin, 4), 0);
  EXPECT_EQ(cache.ReleaseModel(&box->skin, 0), 0);
  EXPECT_EQ(box->useCount, 1);
  const int slot = box->modelSlot;
  EXPECT_EQ(cache.ReleaseModel(&box->skin, 0), 1);
  EXPECT_EQ(ModelSlotTable[slot].useCount, 0);
  EXPECT_EQ(cache.currentGroup->models.size(), 1u);
}

TEST_F(ModelTypes, CharacterModelsBindIntoRowsWithMaterialStates) {
  PersoLibrary library;
  int32_t rowSlot = -1;
  MeshObject rowSkin, rowSkeleton;
  PersoModelRow row{&rowSlot, &rowSkin, &rowSkeleton};
  library.AcquireModel(row, "Models\\hero.db");
  EXPECT_TRUE(CurrentSceneDb.Empty());
  PersoModel* hero = library.FindModel("Models\\hero.db");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->useCount, 1);
  EXPECT_EQ(rowSlot, hero->modelSlot);
  EXPECT_EQ(library.FindModelBySlot(rowSlot), hero);

  // The skin is bound to the skeleton: its mesh lost its bone names.
  ASSERT_EQ(hero->skin.nodes.size(), 1u);
  ASSERT_EQ(hero->skeleton.nodes.size(), 1u);
  EXPECT_TRUE(hero->skin.nodes[0]->mesh->boneNames.empty());
  EXPECT_EQ(hero->skin.nodes[0]->mesh->boneVertexCounts, (std::vector<uint16_t>{4}));
  // The row's copy: its own frames, the same meshes.
  ASSERT_EQ(rowSkin.nodes.size(), 1u);
  EXPECT_NE(&rowSkin.nodes[0]->frame, &hero->skin.nodes[0]->frame);
  EXPECT_EQ(rowSkin.nodes[0]->frame.parent, &rowSkin.frame);
  EXPECT_EQ(rowSkin.nodes[0]->mesh, hero->skin.nodes[0]->mesh);
  EXPECT_EQ(rowSkeleton.nodes[0]->name, "Bone");

  // Translucent "Mat" (alpha 0.5) saves t 0.5 with 0x8000; "Opaque" keeps its flags.
  ASSERT_EQ(hero->materialStates.size(), 2u);
  EXPECT_EQ(hero->materialStates[0].transparency, 0.5f);
  EXPECT_EQ(hero->materialStates[0].flags, (0x00000011u & ~0x80006u) | 0x8000u);
  EXPECT_EQ(hero->materialStates[1].flags, 0x00000011u);
  const Material& mat = hero->slot->materials.at("Mat");
  EXPECT_EQ(mat.flags, 0x8011u);
  EXPECT_EQ(mat.alphaReference, 63);

  // A second row shares the model.
  int32_t otherSlot = -1;
  MeshObject otherSkin, otherSkeleton;
  library.AcquireModel(PersoModelRow{&otherSlot, &otherSkin, &otherSkeleton}, "Models\\hero.db");
  EXPECT_EQ(hero->useCount, 2);
  EXPECT_EQ(library.modelCount, 1);
  library.ReleaseModelBySlot(rowSlot);
  library.Purge();
  EXPECT_EQ(library.modelCount, 1);
  library.ReleaseModelBySlot(rowSlot);
  const int slot = rowSlot;
  library.Purge();
  EXPECT_EQ(library.modelCount, 0);
  EXPECT_EQ(ModelSlotTable[slot].useCount, 0);
}

TEST_F(ModelTypes, FailedLoadsLeaveTheSceneDatabaseEmpty) {
  ObjectModelCache cache;
  cache.SelectGroup("Effects\\");
  EXPECT_THROW(cache.GetModel("broken.db", nullptr, nullptr, 0), SceneDbError);
  EXPECT_TRUE(CurrentSceneDb.Empty());
  EXPECT_TRUE(cache.currentGroup->models.empty());
  PersoLibrary library;
  EXPECT_THROW(library.AddModel("Models\\missing.db"), std::runtime_error);
  EXPECT_TRUE(CurrentSceneDb.Empty());
  EXPECT_EQ(library.modelCount, 0);
}

TEST_F(ModelTypes, AnimationSetsCaptureOnceAndCountUses) {
  static int32_t handles[kAnimGroupCount][kActionCount];
  int32_t groups[kAnimGroupCount] = {};
  for (auto& g : handles)
    for (int32_t& h : g) h = -1;
  handles[0][0] = 5;
  handles[2][6] = 5;
  groups[2] = 9;
  AnimationSlotTable[5].useCount = 2;
  PersoLibrary library;
  library.AcquireAnimSet("Guard", PersoAnimRow{handles, groups});
  EXPECT_EQ(AnimationSlotTable[5].useCount, 4);
  EXPECT_EQ(library.IsAnimSetCaptured("Guard"), 1);
  EXPECT_EQ(library.IsAnimSetCaptured("Nobody"), 0);
  handles[0][0] = -1;
  library.AcquireAnimSet("Guard", PersoAnimRow{handles, groups});  // captured already
  EXPECT_EQ(library.FindAnimSet("Guard")->slotIndices[0][0], 5);
  EXPECT_EQ(library.FindAnimSet("Guard")->useCount, 2);
  EXPECT_EQ(AnimationSlotTable[5].useCount, 4);

  static int32_t copy[kAnimGroupCount][kActionCount];
  int32_t copyGroups[kAnimGroupCount] = {};
  library.FindAnimSet("Guard")->CopyToDefinition(PersoAnimRow{copy, copyGroups});
  EXPECT_EQ(copy[2][6], 5);
  EXPECT_EQ(copy[1][1], -1);
  EXPECT_EQ(copyGroups[2], 9);
  EXPECT_EQ(AnimationSlotTable[5].useCount, 6);

  library.ReleaseAnimSet("Guard");
  library.ReleaseAnimSet("Guard");
  library.Purge();  // the set's own two uses go back
  EXPECT_EQ(library.animSetCount, 0);
  EXPECT_EQ(AnimationSlotTable[5].useCount, 4);
}

}  // namespace
