// Model and animation slots: counting, releasing, material conversion and
// modes, and a whole model loaded into a slot with its textures.
#include "image/texture/texture_manager.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/scene/model_slot_setup.h"
#include "resources/scene/model_slots.h"
#include "resources/scene/scene_file.h"
#include "resources/scene/scene_writer.h"
#include "resources/scene/tests/model_test_base.h"
#include "resources/scene/tests/scene_fixtures.h"
#include "tools/testing/test_dir.h"
#include "shell/directx/directx_lists.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The tests take textures and dir from the base and count on free slots at their start, though the
// first test ends with every model slot taken.
class ModelSlots : public ModelTestBase {};

TEST_F(ModelSlots, LowestFreeSlotAndCountedReleases) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(AllocModelSlot(nullptr, "a.db", 1), i);
  ReleaseModelSlot(1);
  EXPECT_EQ(AllocModelSlot(nullptr, "b.db", 1), 1);
  // The count is raised by hand to stand for a second user; one release then only lowers it to 1.
  ModelSlotTable[2].useCount = 2;
  ReleaseModelSlot(2);
  EXPECT_EQ(ModelSlotTable[2].useCount, 1);
  ReleaseModelSlot(5);  // free: nothing
  EXPECT_EQ(ModelSlotTable[5].useCount, 0);
  ReleaseModelSlot(-1);

  // Slots 0 to 2 are still taken, so filling starts at 3 and the next allocation has nowhere to
  // go.
  for (int i = 3; i < kModelSlotCount; ++i) AllocModelSlot(nullptr, "c.db", 1);
  try {
    AllocModelSlot(nullptr, "full.db", 1);
    // Reached only when nothing was thrown; FAIL then leaves the test.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "(FindSlotMeshTexture) MAX_OBJECT_3D REACH!!!");
  }
  // A use count alone makes an animation slot taken; no tracks need to be loaded.
  for (AnimationSlot& s : AnimationSlotTable) s.useCount = 1;
  try {
    FindFreeAnimationSlot();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "MAX_ANIMATIONS REACH!!!");
  }
  AnimationSlotTable[7].useCount = 2;
  AnimationSlotTable[7].tracks["x"];
  // The first of two releases keeps the tracks. The second empties them, sets the load number back
  // to -1 and makes slot 7 the lowest free one.
  ReleaseAnimationSlot(7);
  EXPECT_EQ(AnimationSlotTable[7].tracks.size(), 1u);
  ReleaseAnimationSlot(7);
  EXPECT_TRUE(AnimationSlotTable[7].tracks.empty());
  EXPECT_EQ(AnimationSlotTable[7].loadNumber, -1);
  EXPECT_EQ(FindFreeAnimationSlot(), 7);
}

// The directory runs up to and including the last separator, whichever of the two kinds it is, and
// is empty for a bare file name.
TEST_F(ModelSlots, DirectoryOfTheSceneFile) {
  struct Case {
    const char* file;
    const char* directory;
  };
  for (Case c : {Case{"model.db", ""}, Case{"Datas\\Objects/box.db", "Datas\\Objects/"},
                 Case{"Datas/Objects\\box.db", "Datas/Objects\\"}}) {
    int slot = AllocModelSlot(nullptr, c.file, 2);
    EXPECT_EQ(ModelSlotTable[slot].directory, c.directory);
    EXPECT_EQ(ModelSlotTable[slot].textureFlags, 2);
    // Allocating a slot also makes its directory the texture manager's current path.
    EXPECT_EQ(textures.CurrentPath(), c.directory);
  }
  // Two slots of one folder share the texture directory record.
  size_t directories = textures.Directories().size();
  AllocModelSlot(nullptr, "Datas\\Objects/other.db", 1);
  EXPECT_EQ(textures.Directories().size(), directories);
}

// Colours are packed as alpha, red, green, blue from the top byte down: 0xFF102030 gives red 16,
// blue 48 and alpha 255, each scaled by about 1/255.
TEST_F(ModelSlots, SceneMaterialConversion) {
  std::map<std::string, Texture> slotTextures;
  slotTextures.try_emplace("wall.tga");
  SceneMaterial s;
  s.name = "Wall";
  s.textureFile = "wall.tga";
  s.colour1 = 0xFF102030;
  s.colour2 = 0x00FFFFFF;
  s.colour4 = 0x80000000;
  s.transparency = 0.5f;
  s.materialFlags = 0xF0000012;
  s.value1 = 3.0f;
  s.value2 = 0.25f;
  Material m;
  m.Init();
  ConvertSceneMaterial(s, m, slotTextures);
  EXPECT_EQ(m.name, "Wall");
  EXPECT_EQ(m.ambient.x, 16 * 0.003921569f);
  EXPECT_EQ(m.ambient.z, 48 * 0.003921569f);
  EXPECT_EQ(m.ambient.w, 255 * 0.003921569f);
  EXPECT_EQ(m.diffuse.x, 255 * 0.003921569f);
  // Diffuse alpha comes from the transparency, not from the top byte of colour2, which is 0 here.
  EXPECT_EQ(m.diffuse.w, 0.5f);
  EXPECT_EQ(m.specular.w, 128 * 0.003921569f);
  EXPECT_EQ(m.alphaReference, 63);
  // Of the top four flag bits only the highest survives: 0xF0000012 becomes 0x80000012.
  EXPECT_EQ(m.flags, 0x80000012u);
  EXPECT_EQ(m.specularPower, 3.0f);
  EXPECT_EQ(m.alternateAlpha, 0.25f);
  EXPECT_EQ(m.texture, &slotTextures["wall.tga"]);
  // The same material is converted again with a texture the slot does not hold, so the earlier
  // pointer must give way to null.
  s.textureFile = "none.tga";
  ConvertSceneMaterial(s, m, slotTextures);
  EXPECT_EQ(m.texture, nullptr);
}

// A model file's transparency or a script's alpha beyond any opacity still
// gives a reference: the one at the nearer end of the int range (0 for a
// value that is no number).
TEST_F(ModelSlots, ReferencesOfTransparenciesBeyondTheIntRangeSaturate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The finite cases fit (1 - transparency) * 127.5 cut to an integer: 0.5 gives 63.75 and so 63,
  // -1 gives 255. In C++ converting a float outside the int range, or a NaN, is undefined, so the
  // ends need handling of their own.
  const struct {
    float transparency;
    int32_t reference;
  } cases[] = {{0.5f, 63}, {-1.0f, 255}, {-3.5e22f, std::numeric_limits<int32_t>::max()},
               {3.5e22f, std::numeric_limits<int32_t>::min()}, {nan, 0}};
  std::map<std::string, Texture> slotTextures;
  for (const auto& c : cases) {
    SceneMaterial s;
    s.transparency = c.transparency;
    Material m;
    ConvertSceneMaterial(s, m, slotTextures);
    EXPECT_EQ(m.alphaReference, c.reference) << c.transparency;
    int slot = AllocModelSlot(nullptr, "m.db", 1);
    ModelSlotTable[slot].materials["a"];
    // The script's path must give the same reference as the conversion of a model file above.
    SetModelAlpha(slot, c.transparency);
    EXPECT_EQ(ModelSlotTable[slot].materials["a"].alphaReference, c.reference) << c.transparency;
    ReleaseModelSlot(slot);
  }
}

// Every row starts from the same flags, alpha and reference, so a field a mode leaves alone shows
// up as 0.75 or 40.
TEST_F(ModelSlots, MaterialModes) {
  struct Case {
    const char* what;
    void (*apply)(int);
    uint32_t flags;
    float alpha;
    int reference;
  };
  // The low twenty bits are all set, so each bit a mode clears is visible: the transparency row
  // gives 0xFFFFF without 0x88004, which is 0x77FFB.
  const uint32_t start = 0xFFFFF;
  // The lambdas capture nothing and so convert to plain function pointers, which lets setters with
  // different parameters share one table.
  const Case cases[] = {
      {"translucent", [](int i) { SetModelTranslucentFlags(i); }, start, 0.75f, 40},
      {"transparency", [](int i) { SetModelTransparency(i, 1.0f); }, (start & ~0x88004u) | 0x2002, 0.0f, 0},
      {"mode 8000", [](int i) { SetModelTransparencyMode8000(i, 0.25f); }, (start & ~0x80006u) | 0xA000, 0.75f, 0},
      {"alpha", [](int i) { SetModelAlpha(i, 0.5f); }, start & ~0x6u, 0.5f, 63},
      {"mode 4", [](int i) { SetModelTransparencyMode4(i, 0.5f); }, (start & ~0x88002u) | 0x2004, 0.5f, 63},
      {"reference", [](int i) { SetModelTransparencyRef(i, 125, 0.5f); }, (start & ~0x8006u) | 0x82000, 0.5f, 125},
      {"flag 10", [](int i) { SetModelMaterialFlag10(i); }, start | 0x10, 0.75f, 40},
  };
  for (const Case& c : cases) {
    int slot = AllocModelSlot(nullptr, "m.db", 1);
    // Two materials, because a mode must reach all materials of the slot and not just the first.
    for (const char* name : {"a", "b"}) {
      Material& m = ModelSlotTable[slot].materials[name];
      m.flags = start;
      m.diffuse.w = 0.75f;
      m.alphaReference = 40;
    }
    c.apply(slot);
    for (auto& [name, m] : ModelSlotTable[slot].materials) {
      EXPECT_EQ(m.flags, c.flags) << c.what;
      EXPECT_EQ(m.diffuse.w, c.alpha) << c.what;
      EXPECT_EQ(m.alphaReference, c.reference) << c.what;
    }
    ReleaseModelSlot(slot);
  }
  // A free slot is left alone.
  ModelSlotTable[9].materials["x"].flags = 1;
  SetModelMaterialFlag10(9);
  EXPECT_EQ(ModelSlotTable[9].materials["x"].flags, 1u);
  // Cleared by hand: the slot was never taken, so a release would pass over it.
  ModelSlotTable[9].materials.clear();
}

TEST_F(ModelSlots, ModelLoadsWithTexturesAndSurvivesADeviceReset) {
  SceneDb scene = MakeSampleScene();
  SceneMaterial missing = scene.materials.at("Mat");
  missing.name = "Other";
  // This texture is put neither in the archive nor on the disk, so loading it has to fall back to
  // the placeholder.
  missing.textureFile = "gone.tga";
  scene.materials["Other"] = missing;
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = "Datas";
  ArchiveSourceDirectory& objects = roots[0].AddDirectory("Objects");
  objects.AddFile("quad.db", WriteSceneDb(scene));
  std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20};
  // Four pixels of three bytes each; the checks below tell this image by its width of 2 from the
  // placeholder's 32.
  for (int i = 0; i < 4; ++i) tga.insert(tga.end(), {0, 0, 0xFF});
  objects.AddFile("wall.tga", tga);
  dir.Write("Datas/Objects.gtz", BuildArchive(roots).gtz);
  ArchiveManager& archives = TheArchiveManager();
  PackedArchive* archive = archives.AddArchive("Objects", "Datas/Objects.gtz", "");

  // The archive must be selected before the scene is opened, because the scene exists only inside
  // it.
  archives.SelectArchive("Objects");
  OpenSceneFile("Datas\\Objects\\quad.db", CurrentSceneDb);
  int slot = AllocModelSlot(&archive->Tree(), "Datas\\Objects\\quad.db", 1);
  // Filling takes no scene argument and reads CurrentSceneDb, so it has to come after
  // OpenSceneFile and before Clear.
  FillModelSlot(slot, 3);
  CurrentSceneDb.Clear();

  ModelSlot& s = ModelSlotTable[slot];
  EXPECT_EQ(s.directory, "Datas\\Objects\\");
  ASSERT_EQ(s.textures.size(), 2u);
  // The reference is held through the reset below: materials point at this Texture, so a restore
  // must refill the same object and not make a new one.
  Texture& wall = s.textures.at("wall.tga");
  EXPECT_EQ(wall.name, "wall.tga");
  EXPECT_EQ(wall.surface.width, 2u);
  EXPECT_EQ(s.textures.at("gone.tga").surface.width, 32u);  // the checkerboard
  EXPECT_EQ(s.materials.at("Mat").texture, &wall);
  ModelMesh& quad = s.meshes.at("Quad");
  EXPECT_EQ(quad.flags & 3u, 3u);
  ASSERT_EQ(quad.materials.size(), 2u);
  // The mesh points at the slot's own materials, so a change made to them through the slot reaches
  // the mesh too.
  EXPECT_EQ(quad.materials[0], &s.materials.at("Mat"));
  EXPECT_EQ(quad.materials[1], &s.materials.at("Other"));
  EXPECT_TRUE(CurrentSceneDb.Empty());

  // Only the device surfaces go; the Texture objects stay in the slot, ready to be filled again.
  ReleaseDeviceTextures();
  EXPECT_EQ(wall.surface.surface(), nullptr);
  RestoreModelTextures(0);
  EXPECT_NE(wall.surface.surface(), nullptr);
  EXPECT_EQ(wall.surface.width, 2u);
  EXPECT_EQ(s.materials.at("Mat").texture, &wall);

  // Closed archive: the texture is looked for on the disk.
  archives.CloseAll();
  // Only the archive was written to the disk, not a loose wall.tga, so the restore ends with the
  // 32 wide checkerboard.
  RestoreModelTextures(0);
  EXPECT_EQ(wall.surface.width, 32u);
  RestoreModelTextures(1);

  ReleaseModelSlot(slot);
  EXPECT_TRUE(s.meshes.empty());
  EXPECT_TRUE(s.textures.empty());
  // The last release empties the meshes and textures but leaves the directory text in place.
  EXPECT_EQ(s.directory, "Datas\\Objects\\");
}

}  // namespace
