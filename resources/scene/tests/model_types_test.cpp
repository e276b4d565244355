// Object models: loading through the model load sequence, sharing by name
// and kind, counting, and failed loads.
#include "image/texture/texture_manager.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/scene/object_models.h"
#include "resources/scene/scene_reader.h"
#include "resources/scene/scene_writer.h"
#include "resources/scene/tests/model_test_base.h"
#include "resources/scene/tests/scene_fixtures.h"
#include "tools/testing/test_dir.h"
#include "shell/directx/directx_lists.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks how object models are loaded from an archive, shared and counted. The fixture runs the
// base setup first, because that closes the open archives, then packs a sound box.db and a cut
// copy of it into one archive and registers it. The tests ask a cache for these files and look at
// the models, their slots and the shared CurrentSceneDb, which must be empty again after a load,
// whether it worked or threw.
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
    std::vector<ArchiveSourceDirectory> objects(1);
    objects[0].name = "Effects";
    objects[0].AddFile("box.db", WriteSceneDb(plain));
    std::vector<uint8_t> broken = WriteSceneDb(plain);
    // Nine bytes short, so the reader runs out of data before the end and the load throws.
    broken.resize(broken.size() - 9);
    objects[0].AddFile("broken.db", broken);
    dir.Write("Datas/Objects.gtz", BuildArchive(objects).gtz);
    TheArchiveManager().AddArchive("Objects", "Datas/Objects.gtz", "");
  }
};

TEST_F(ModelTypes, ObjectModelsSharedByNameAndKind) {
  ObjectModelCache cache;
  cache.SelectGroup("Effects\\");
  MeshObject* skin = nullptr;
  // Starts as a non-null marker, so the null check below shows that GetModel wrote to it.
  MeshObject* skeleton = reinterpret_cast<MeshObject*>(1);
  ObjectModel* box = cache.GetModel("box.db", &skin, &skeleton, 0);
  EXPECT_TRUE(CurrentSceneDb.Empty());
  EXPECT_EQ(skin, &box->skin);
  EXPECT_EQ(skeleton, nullptr);
  EXPECT_EQ(box->hasSkeleton, 0);
  // Loading takes no reference; the count moves with AddRefModel and ReleaseModel below.
  EXPECT_EQ(box->useCount, 0);
  ASSERT_EQ(box->skin.nodes.size(), 1u);
  // Farthest corner of the quad (1, 1, 2) from the mesh origin.
  EXPECT_FLOAT_EQ(box->radius, std::sqrt(6.0f));
  EXPECT_EQ(ModelSlotTable[box->modelSlot].directory, "Effects\\");
  EXPECT_EQ(cache.GetModel("box.db", nullptr, nullptr, 0), box);

  // Same name but another kind gives a separate model, whose materials differ from those of box.
  ObjectModel* ghost = cache.GetModel("box.db", nullptr, nullptr, 2);
  EXPECT_NE(ghost, box);
  const Material& m = ModelSlotTable[ghost->modelSlot].materials.at("Mat");
  EXPECT_EQ(m.diffuse.w, 0.0f);
  EXPECT_EQ(m.flags & 0x2002u, 0x2002u);

  EXPECT_EQ(cache.AddRefModel(&box->skin, 0), 1);
  EXPECT_EQ(cache.AddRefModel(&box->skin, 0), 1);
  // No model of kind 4 was loaded, so nothing is counted and the result is 0.
  EXPECT_EQ(cache.AddRefModel(&box->skin, 4), 0);
  EXPECT_EQ(cache.ReleaseModel(&box->skin, 0), 0);
  EXPECT_EQ(box->useCount, 1);
  // Copied first, because the last release takes box out of the group and it must not be read
  // after that.
  const int slot = box->modelSlot;
  EXPECT_EQ(cache.ReleaseModel(&box->skin, 0), 1);
  EXPECT_EQ(ModelSlotTable[slot].useCount, 0);
  // The ghost is the one model left.
  EXPECT_EQ(cache.currentGroup->models.size(), 1u);
}

TEST_F(ModelTypes, FailedLoadsLeaveTheSceneDatabaseEmpty) {
  ObjectModelCache cache;
  cache.SelectGroup("Effects\\");
  EXPECT_THROW(cache.GetModel("broken.db", nullptr, nullptr, 0), SceneDbError);
  EXPECT_TRUE(CurrentSceneDb.Empty());
  EXPECT_TRUE(cache.currentGroup->models.empty());
}

}  // namespace
