// Opening scene files from the current archive or the disk.
#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/scene/scene_file.h"
#include "resources/scene/scene_reader.h"
#include "resources/scene/scene_writer.h"
#include "resources/scene/tests/scene_fixtures.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

namespace {

// Checks where OpenSceneFile finds a scene and what it leaves in the caller's database. Each test
// writes small scenes to a temporary game directory, either packed in an archive that is then
// selected or as plain files, and opens them by path. The archive manager is shared by the whole
// process, so it is closed before and after each test.
class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    TheArchiveManager().CloseAll();
  }
  void TearDown() override { TheArchiveManager().CloseAll(); }
  TempGameDir dir;
};

// The material name marks which file a scene came from, so one lookup tells the sources apart.
SceneDb OneMaterialScene(const char* name) {
  SceneDb db;
  db.version = 11;
  db.materials[name].rec = 4;
  db.materials[name].name = name;
  return db;
}

TEST_F(SceneFileTest, ArchiveEntryFirstWhateverItsName) {
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = "Datas";
  roots[0].AddFile("Model.bin", WriteSceneDb(OneMaterialScene("FromArchive")));
  dir.Write("Datas/Objects.gtz", BuildArchive(roots).gtz);
  TheArchiveManager().AddArchive("Objects", "Datas/Objects.gtz", "");
  TheArchiveManager().SelectArchive("Objects");

  // Filled beforehand, so a size of 1 afterwards shows that the old content was replaced and not
  // merged.
  SceneDb db = OneMaterialScene("Old");
  OpenSceneFile("Datas\\Model.bin", db);
  EXPECT_EQ(db.materials.size(), 1u);
  EXPECT_TRUE(db.materials.count("FromArchive"));
  // The entry's data must not stay in memory once the scene has been read.
  EXPECT_TRUE(TheArchiveManager().CurrentTree()->FindEntry("Datas\\Model.bin")->buffer.empty());
}

TEST_F(SceneFileTest, DiskFilesNeedTheExtensionAndMustExist) {
  dir.Write("Datas/Zone.db", WriteSceneDb(OneMaterialScene("First")));
  dir.Write("Datas/Other.DB", WriteSceneDb(OneMaterialScene("Second")));
  dir.Write("Datas/Plain.Db", WriteSceneDb(OneMaterialScene("Third")));
  SceneDb db;
  // The case and the slashes of the path differ from the file on disk, yet it is found.
  OpenSceneFile("DATAS\\ZONE.db", db);
  EXPECT_TRUE(db.materials.count("First"));
  OpenSceneFile("datas/other.DB", db);
  EXPECT_EQ(db.materials.size(), 1u);
  EXPECT_TRUE(db.materials.count("Second"));
  // ".Db" is neither spelling: nothing is read, and no error.
  OpenSceneFile("Datas/Plain.Db", db);
  // The database held "Second" until this call, so a skipped file still clears it.
  EXPECT_TRUE(db.Empty());
  try {
    OpenSceneFile("Datas/Missing.db", db);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "filename don't exist: Datas/Missing.db");
  }
}

TEST_F(SceneFileTest, DamagedDiskFileNamesTheFile) {
  std::vector<uint8_t> bytes = WriteSceneDb(MakeSampleScene());
  // Half a file: the reader meets the end inside the data.
  bytes.resize(bytes.size() / 2);
  dir.Write("Datas/Broken.db", bytes);
  SceneDb db;
  try {
    OpenSceneFile("Datas/Broken.db", db);
    FAIL();
  } catch (const SceneDbError& e) {
    EXPECT_EQ(e.file(), "Datas/Broken.db");
  }
  EXPECT_TRUE(db.Empty());
}

}  // namespace
