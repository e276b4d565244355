// Registering archives by name, selecting the current one, and reading
// data files from it or from the disk of a temporary game directory.
#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "resources/mfc_archive.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

namespace {

using Storage = ArchiveSourceFile::Storage;

// Checks how archives are registered, selected and closed by name, and how data files are found in
// the current archive or on disk. The tests build small archives in memory, write them to a
// temporary game directory and load them from there. An archive must be added and then selected
// before its tree can be read. Most tests use the fixture's own manager, while the data file test
// uses the shared one that ReadDataFile consults. Each archive built here also holds an empty
// Empty.txt beside the file under test.
BuiltArchive OneFileArchive(const std::string& name, std::string_view content) {
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = "Datas";
  roots[0].AddFile(name, content, Storage::kCompressed);
  roots[0].AddFile("Empty.txt", "", Storage::kStored);
  return BuildArchive(roots);
}

// The fake platform is reset before each test, so debug lines from an earlier test cannot satisfy
// a later check. Both managers are closed afterwards; the shared one outlives the fixture and
// would otherwise carry its current archive into the next test.
class ArchiveManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
  }
  void TearDown() override { manager.CloseAll(); TheArchiveManager().CloseAll(); }
  TempGameDir dir;
  ArchiveManager manager;
};

}  // namespace

TEST_F(ArchiveManagerTest, ArchivesFromGtzAloneOrWithIndexOnACaseBlindDisk) {
  BuiltArchive a = OneFileArchive("a.txt", "from a");
  dir.Write("Datas/Menus.gtz", a.gtz);
  BuiltArchive b = OneFileArchive("b.txt", "from b");
  dir.Write("Datas/sound.gtz", b.gtz);
  dir.Write("Datas/sound.str", b.str);

  // The paths differ from the written files in case and slashes on purpose. An empty third
  // argument means there is no separate index file and the .gtz must do alone.
  manager.AddArchive("Menus", "datas\\MENUS.gtz", "");
  manager.AddArchive("Sound", "Datas\\Sound.GTZ", "DATAS/sound.str");
  EXPECT_EQ(manager.Current(), nullptr);  // adding selects nothing
  ASSERT_EQ(manager.SelectArchive("Sound"), 1);
  std::vector<uint8_t>* data = manager.CurrentTree()->GetEntryData("Datas/b.txt");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Text(*data), "from b");
  ASSERT_EQ(manager.SelectArchive("Menus"), 1);
  // Entry paths ignore case and slash direction too; 6 is the length of "from a".
  EXPECT_EQ(manager.CurrentTree()->GetEntrySize("DATAS\\A.TXT"), 6u);
  // A failed selection also clears the current archive, as the next check shows, so Menus does not
  // stay selected.
  EXPECT_EQ(manager.SelectArchive("menus"), 0);  // archive names compare exactly
  EXPECT_EQ(manager.Current(), nullptr);
}

TEST_F(ArchiveManagerTest, GtzCutShorterThanItsIndexOnDisk) {
  BuiltArchive b = OneFileArchive("b.txt", std::string(300, 'b'));
  b.gtz.resize(b.gtz.size() - 30);  // into b.txt's bytes (Empty.txt's fields follow them)
  dir.Write("Datas/sound.gtz", b.gtz);
  dir.Write("Datas/sound.str", b.str);
  manager.AddArchive("Sound", "Datas\\sound.gtz", "Datas\\sound.str");
  manager.SelectArchive("Sound");
  // The separate index is whole and still lists b.txt, but its bytes are cut short, so the entry
  // gives neither data nor a size.
  EXPECT_EQ(manager.CurrentTree()->GetEntryData("Datas/b.txt"), nullptr);
  EXPECT_EQ(manager.CurrentTree()->GetEntrySize("Datas/b.txt"), 0u);
  // One debug line has to name both the archive and the entry.
  bool noted = false;
  for (const std::string& line : platform::fake::DebugWrites())
    noted |= line.find("Datas\\sound.gtz") != std::string::npos && line.find("b.txt") != std::string::npos;
  EXPECT_TRUE(noted);
}

TEST_F(ArchiveManagerTest, SameNameTwiceAndClosing) {
  dir.Write("Datas/one.gtz", OneFileArchive("f.txt", "one").gtz);
  dir.Write("Datas/two.gtz", OneFileArchive("f.txt", "two").gtz);
  manager.AddArchive("Level", "Datas/one.gtz", "");
  manager.AddArchive("Level", "Datas/two.gtz", "");
  // Under a shared name the archive added last is found first. Closing it brings the earlier one
  // back, so a name works like a stack.
  ASSERT_EQ(manager.SelectArchive("Level"), 1);
  EXPECT_EQ(Text(*manager.CurrentTree()->GetEntryData("Datas/f.txt")), "two");
  const ArchiveTree* later = manager.CurrentTree();
  EXPECT_EQ(manager.CloseArchive("Level"), 1);
  EXPECT_EQ(manager.Current(), nullptr);  // it was current
  ASSERT_EQ(manager.SelectArchive("Level"), 1);
  EXPECT_NE(manager.CurrentTree(), later);
  EXPECT_EQ(Text(*manager.CurrentTree()->GetEntryData("Datas/f.txt")), "one");
  EXPECT_EQ(manager.SelectArchiveByTree(manager.CurrentTree()), 1);
  EXPECT_EQ(manager.CloseArchive("Level"), 1);
  // Both archives of that name are gone by now, so a third close reports 0.
  EXPECT_EQ(manager.CloseArchive("Level"), 0);
  EXPECT_EQ(manager.FindArchive("Level"), nullptr);
}

TEST_F(ArchiveManagerTest, MissingArchiveFileStopsTheGameNamingIt) {
  try {
    manager.AddArchive("Gens", "Datas\\Gens.gtz", "");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    // The message must contain the path just as it was passed in, so that the missing file can be
    // recognised.
    EXPECT_NE(std::string(e.what()).find("Datas\\Gens.gtz"), std::string::npos);
  }
  dir.Write("Datas/Gens.gtz", "");  // empty: the index ends at once
  // A file that exists but is empty fails with ArchiveException, unlike the missing file above.
  EXPECT_THROW(manager.AddArchive("Gens", "Datas\\Gens.gtz", ""), ArchiveException);
}

TEST_F(ArchiveManagerTest, DataFilesComeFromTheCurrentArchiveElseTheDisk) {
  ArchiveManager& game = TheArchiveManager();
  dir.Write("Datas/Gens.gtz", OneFileArchive("inside.txt", "archive bytes").gtz);
  dir.Write("Datas/inside.txt", "disk bytes, longer");
  dir.Write("Datas/Empty.txt", "disk has content");
  game.AddArchive("Gens", "Datas\\Gens.gtz", "");
  game.SelectArchive("Gens");

  // The two versions differ in length, so the size alone tells the source: 13 bytes in the
  // archive, 18 on disk.
  EXPECT_EQ(GetDataFileSize("datas/INSIDE.txt"), 13u);
  std::optional<std::vector<uint8_t>> bytes = ReadDataFile("datas/INSIDE.txt");
  ASSERT_TRUE(bytes);
  // ReadDataFile adds a zero byte that GetDataFileSize does not count, so the buffer holds 14
  // bytes here.
  EXPECT_EQ(Text(*bytes), std::string("archive bytes") + '\0');
  // Reading through ReadDataFile leaves no copy of the data behind in the archive entry.
  EXPECT_TRUE(game.CurrentTree()->FindEntry("Datas/inside.txt")->buffer.empty());

  // An empty entry gives way to the disk file of the same path.
  EXPECT_EQ(GetDataFileSize("Datas/Empty.txt"), 16u);
  bytes = ReadDataFile("Datas/Empty.txt");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Text(*bytes), std::string("disk has content") + '\0');

  EXPECT_EQ(game.CloseArchive("Gens"), 1);
  bytes = ReadDataFile("DATAS\\inside.TXT");  // no archive: the disk
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Text(*bytes), std::string("disk bytes, longer") + '\0');
  EXPECT_EQ(GetDataFileSize("Datas/none.txt"), 0u);
  EXPECT_FALSE(ReadDataFile("Datas/none.txt"));
  EXPECT_FALSE(ReadDataFile("Datas"));  // a directory is no data file
  EXPECT_FALSE(ReadDataFile("../outside.txt"));
}

TEST(DataFilePaths, Extensions) {
  struct Case { const char* path; const char* ext; const char* ensured; const char* replaced; };
  // EnsureExtension adds a dot and the extension only when the last path part has no dot, so the
  // dot in Lev.3 does not count and ".DB" yields two dots. ReplaceExtension swaps what follows the
  // last dot and accepts the extension with or without its own dot.
  const Case cases[] = {
      {"DATAS/GENs/LEVELS", "GEN", "DATAS/GENs/LEVELS.GEN", "DATAS/GENs/LEVELS.GEN"},
      {"DATAS/GENs/LEVELS.GEN", "DB", "DATAS/GENs/LEVELS.GEN", "DATAS/GENs/LEVELS.DB"},
      {"Datas\\Lev.3\\scene", ".DB", "Datas\\Lev.3\\scene..DB", "Datas\\Lev.3\\scene.DB"},
      {"Datas\\a.b.c", "x", "Datas\\a.b.c", "Datas\\a.b.x"},
      {"C:scene.tga", "DB", "C:scene.tga", "C:scene.DB"},
  };
  for (const Case& c : cases) {
    // Both functions edit their string in place, so each gets its own copy of the path.
    std::string ensured = c.path, replaced = c.path;
    EnsureExtension(ensured, c.ext);
    ReplaceExtension(replaced, c.ext);
    EXPECT_EQ(ensured, c.ensured);
    EXPECT_EQ(replaced, c.replaced);
  }
}
