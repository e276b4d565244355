// Archive trees read from .gtz and .str bytes built by our writer: lookup
// rules, list order, unique names, unpacking, damage and the entry walk.
#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_tree.h"
#include "resources/mfc_archive.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

namespace {

using Storage = ArchiveSourceFile::Storage;

// Each TEST_P case describes directories and files in memory, has BuildArchive turn them into
// bytes, loads those through Load in one of two modes, and checks the tree by path or by walking
// its entries. In one mode the index and contents come from a single .gtz stream; in the other the
// index comes from the .str bytes and the contents from a separate data source. The same
// expectations therefore hold both routes to the same tree. SetUp resets the fake platform, so
// debug lines counted in one case do not come from another. The plain TESTs cover damaged indexes
// and the builder.
enum class Mode { kGtzAlone, kWithStr };

// The reader dies on return, and some callers pass a temporary BuiltArchive that dies right after
// the call. Lookups made later must not depend on either of them.
std::unique_ptr<ArchiveTree> Load(const BuiltArchive& built, Mode mode) {
  auto tree = std::make_unique<ArchiveTree>();
  if (mode == Mode::kGtzAlone) {
    ArchiveReader ar(built.gtz, "test.gtz");
    tree->Serialize(ar, nullptr);
  } else {
    ArchiveReader ar(built.str, "test.str");
    tree->Serialize(ar, std::make_shared<MemoryDataSource>(built.gtz, "test.gtz"));
  }
  return tree;
}

// A null result becomes a marker text, so a missing entry cannot be confused with an empty one,
// which gives "".
std::string EntryText(ArchiveTree& tree, const std::string& path) {
  std::vector<uint8_t>* data = tree.GetEntryData(path);
  if (!data) return "<absent>";
  std::string text = Text(*data);
  // This empties the tree's own unpacked buffer. PathLookup asks for After.txt twice and expects
  // the full text both times, so the tree has to be able to fill it again.
  data->clear();
  return text;
}

class ArchiveTreeTest : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
  }
  // Counts lines, not occurrences: a line that holds the text twice still adds one.
  size_t DebugLinesWith(const std::string& text) {
    size_t n = 0;
    for (const std::string& line : platform::fake::DebugWrites()) n += line.find(text) != std::string::npos;
    return n;
  }
};

std::vector<ArchiveSourceDirectory> LookupFixture() {
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = "Datas";
  ArchiveSourceDirectory& gens = roots[0].AddDirectory("GENs");
  gens.AddFile("Levels.gen", std::string(2000, 'L'), Storage::kCompressed);
  gens.AddFile("Weapons.gen", "first", Storage::kStored);
  gens.AddFile("WEAPONS.GEN", "second", Storage::kCompressed);  // stored later: wins
  gens.AddFile("Empty.txt", "", Storage::kStored);
  ArchiveSourceFile& bad = gens.AddFile("Corrupt.bin", "");
  // Raw bytes and a raw size take the place of what the builder would pack. The index then
  // promises 10 bytes that the packed data does not yield, and the entries around it must stay
  // readable.
  bad.rawPacked = std::vector<uint8_t>{0x78, 0x9C, 0xFF, 0xFF, 0x00, 0x11};
  bad.rawUnpackedSize = 10;
  gens.AddFile("After.txt", "neighbour", Storage::kCompressed);
  return roots;
}

}  // namespace

TEST_P(ArchiveTreeTest, PathLookup) {
  auto tree = Load(BuildArchive(LookupFixture()), GetParam());
  struct Case { const char* path; const char* expected; };
  // A path with a backslash is split at its last one into directory and name.
  // "Datas\\GENs/Levels.gen" thus asks directory Datas for a file called "GENs/Levels.gen", which
  // does not exist. Without a backslash the last slash splits.
  const Case cases[] = {
      {"DATAS/GENs/LEVELS.GEN", nullptr},
      {"datas\\gens\\levels.gen", nullptr},
      {"Datas/GENs\\Levels.gen", nullptr},     // directory part split at slashes
      {"Datas\\GENs/Levels.gen", "<absent>"},  // the name part holds a slash
      {"Levels.gen", "<absent>"},              // no separator at all
      {"Datas/Nope/Levels.gen", "<absent>"},
      {"Datas/GENs/", "<absent>"},
      {"Datas/GENs/weapons.gen", "second"},
      {"Datas/GENs/After.txt", "neighbour"},
      {"Datas/GENs/Corrupt.bin", "<absent>"},
      {"Datas/GENs/After.txt", "neighbour"},
      {"Datas/GENs/Corrupt.bin", "<absent>"},  // absent on every request
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A null expectation stands for the 2000-byte text of Levels.gen.
    EXPECT_EQ(EntryText(*tree, c.path), c.expected ? c.expected : std::string(2000, 'L'));
  }
  // Still 2000 although EntryText has cleared the unpacked bytes, so the size must not be taken
  // from that buffer.
  EXPECT_EQ(tree->GetEntrySize("datas/gens/LEVELS.gen"), 2000u);
  EXPECT_EQ(tree->GetEntrySize("Levels.gen"), 0u);

  // Size 0 is reported for absent and empty entries alike; only the non-null pointer tells that
  // this one exists.
  std::vector<uint8_t>* empty = tree->GetEntryData("Datas\\GENs\\Empty.txt");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(tree->GetEntrySize("Datas\\GENs\\Empty.txt"), 0u);
  // Both spellings of Weapons.gen and the corrupt entry are counted, although no path reaches the
  // hidden or the broken one.
  EXPECT_EQ(tree->CountEntries(), 6u);
}

// Lists hold the last stored item first. Of several equal names the first stored keeps its own,
// and later ones get 0, 1 and so on: Art, ART, art become Art, ART0, art1 and are listed in
// reverse. Subdirectory names are compared without regard to case here.
TEST_P(ArchiveTreeTest, DirectoryNamesAreMadeUniqueInListOrder) {
  std::vector<ArchiveSourceDirectory> roots(3);
  roots[0].name = "Data";
  roots[0].AddFile("a.txt", "first root", Storage::kStored);
  roots[1].name = "Data";
  roots[1].AddFile("a.txt", "second root", Storage::kStored);
  roots[1].AddDirectory("Art").AddFile("x", "Art", Storage::kStored);
  roots[1].AddDirectory("ART").AddFile("x", "ART", Storage::kStored);
  roots[1].AddDirectory("art").AddFile("x", "art", Storage::kStored);
  roots[2].name = "DATA";  // roots compare exactly
  auto tree = Load(BuildArchive(roots), GetParam());

  std::vector<std::string> rootNames;
  for (const auto& r : tree->Roots()) rootNames.push_back(r->name);
  EXPECT_EQ(rootNames, (std::vector<std::string>{"DATA", "Data0", "Data"}));
  std::vector<std::string> subNames;
  for (const auto& s : tree->Roots()[1]->subdirectories) subNames.push_back(s->name);
  EXPECT_EQ(subNames, (std::vector<std::string>{"art1", "ART0", "Art"}));

  // "DATA" comes first in the list, holds nothing, and hides "Data".
  EXPECT_EQ(EntryText(*tree, "Data/a.txt"), "<absent>");
  EXPECT_EQ(EntryText(*tree, "Data0/a.txt"), "second root");
  EXPECT_EQ(EntryText(*tree, "DATA0\\ART0\\x"), "ART");
  EXPECT_EQ(EntryText(*tree, "data0/ART1/x"), "art");
  EXPECT_EQ(EntryText(*tree, "data0/art/x"), "Art");
}

TEST_P(ArchiveTreeTest, EntryWalk) {
  std::vector<ArchiveSourceDirectory> roots(2);
  roots[0].name = "Datas";
  ArchiveSourceDirectory& trajs = roots[0].AddDirectory("Trajs3");
  trajs.AddFile("B.TOT", "b");
  trajs.AddFile("A.TOT", "a");  // stored later: first in the list
  roots[1].name = "Other";
  roots[1].AddFile("o.txt", "o");
  roots[1].AddDirectory("Sub").AddFile("s.txt", "s");
  auto tree = Load(BuildArchive(roots), GetParam());

  // Roots in list order: Other, then Datas.
  std::string path;
  // FirstEntry passes over o.txt, which lies directly in a root, and gives a path without the
  // root's name. NextEntry puts the root in front.
  ArchiveEntry* e = tree->FirstEntry(path);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(path, "Sub\\s.txt");
  std::vector<std::string> walked;
  for (e = tree->FirstEntry(path); e; e = tree->NextEntry(e, path)) walked.push_back(path);
  EXPECT_EQ(walked, (std::vector<std::string>{"Sub\\s.txt", "Datas\\Trajs3\\A.TOT", "Datas\\Trajs3\\B.TOT"}));

  std::string from = "";
  std::vector<std::string> all;
  // Starting from the entry that FirstEntry passes over, the walk goes on into the subdirectory of
  // the same root and then to the next root, so it covers all four entries.
  ArchiveEntry* o = tree->Roots()[0]->entries[0].get();
  all.push_back(ArchiveTree::FullPath(*o));
  for (e = tree->NextEntry(o, from); e; e = tree->NextEntry(e, from)) all.push_back(from);
  EXPECT_EQ(all, (std::vector<std::string>{"Other\\o.txt", "Other\\Sub\\s.txt", "Datas\\Trajs3\\A.TOT",
                                           "Datas\\Trajs3\\B.TOT"}));
  EXPECT_EQ(tree->CountEntries(), 4u);
}

TEST_P(ArchiveTreeTest, WalkOnASingleTrajectoryDirectory) {
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = "Datas";
  ArchiveSourceDirectory& trajs = roots[0].AddDirectory("Trajs3");
  trajs.AddFile("T2.TOT", "2");
  trajs.AddFile("T1.TOT", "1");
  auto tree = Load(BuildArchive(roots), GetParam());
  std::string path;
  ArchiveEntry* e = tree->FirstEntry(path);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(path, "Trajs3\\T1.TOT");
  e = tree->NextEntry(e, path);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(path, "Datas\\Trajs3\\T2.TOT");
  EXPECT_EQ(tree->NextEntry(e, path), nullptr);

  // A tree that was never read has no roots, and the walk ends before it starts.
  ArchiveTree none;
  EXPECT_EQ(none.FirstEntry(path), nullptr);
}

TEST_P(ArchiveTreeTest, ArchiveShorterThanItsIndexLeavesTheEntryOutWithADebugLine) {
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = "Datas";
  roots[0].AddFile("whole.txt", "kept whole", Storage::kStored);
  roots[0].AddFile("cut.txt", std::string(100, 'c'), Storage::kStored);
  BuiltArchive built = BuildArchive(roots);
  // The cut falls on the entry stored last, cut.txt, while the index in front stays readable, so
  // loading must succeed.
  built.gtz.resize(built.gtz.size() - 10);
  auto tree = Load(built, GetParam());
  EXPECT_EQ(EntryText(*tree, "Datas/cut.txt"), "<absent>");
  EXPECT_EQ(tree->GetEntrySize("Datas/cut.txt"), 0u);
  EXPECT_EQ(EntryText(*tree, "Datas/whole.txt"), "kept whole");
  // One line in total, although the entry was asked for twice: the requests must not add lines of
  // their own.
  EXPECT_EQ(DebugLinesWith("cut.txt"), 1u);
}

TEST_P(ArchiveTreeTest, UnpackedSizeBeyondWhatDeflateReachesIsAbsent) {
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = "Datas";
  ArchiveSourceFile& f = roots[0].AddFile("bomb.bin", "");
  f.rawPacked = std::vector<uint8_t>(12, 0);
  // Deflate expands at most about 1032 times, so 12 packed bytes give some 12 KB, far from the
  // nearly 4 GiB claimed here.
  f.rawUnpackedSize = 0xFFFFFFF0;
  auto tree = Load(BuildArchive(roots), GetParam());
  EXPECT_EQ(tree->GetEntryData("Datas/bomb.bin"), nullptr);
  EXPECT_EQ(DebugLinesWith("bomb.bin"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ArchiveTreeTest, ::testing::Values(Mode::kGtzAlone, Mode::kWithStr));

TEST(ArchiveTreeIndex, DamagedIndexThrowsNamingTheFile) {
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = "Datas";
  roots[0].AddFile("a.txt", "abc");
  BuiltArchive built = BuildArchive(roots);
  // These lengths leave nothing, less than one dword, a cut further on, and an index that lacks
  // just its last byte.
  for (size_t keep : {size_t(0), size_t(3), size_t(9), built.str.size() - 1}) {
    std::vector<uint8_t> cut(built.str.begin(), built.str.begin() + keep);
    ArchiveReader ar(cut, "Datas\\sound.str");
    ArchiveTree tree;
    try {
      tree.Serialize(ar, std::make_shared<MemoryDataSource>(built.gtz, "Datas\\sound.gtz"));
      ADD_FAILURE() << keep;
    } catch (const ArchiveException& e) {
      EXPECT_EQ(e.cause(), ArchiveException::kEndOfFile);
      // The error has to name the index being read, not the .gtz that holds the contents.
      EXPECT_EQ(e.file(), "Datas\\sound.str");
    }
  }

  // Nesting no archive has: refused before the stack runs out.
  ArchiveWriter w;
  w.WriteDword(1);
  // The loop runs kMaxDepth + 1 times, one level more than allowed. The bytes stop right after the
  // last name, so kBadFormat instead of kEndOfFile shows that depth is checked before more is
  // read.
  for (int i = 0; i <= ArchiveTree::kMaxDepth; ++i) {
    w.WriteDword(0);
    w.WriteDword(1);
    w.WriteString("d");
  }
  ArchiveReader ar(w.Bytes(), "deep.gtz");
  ArchiveTree tree;
  try {
    tree.Serialize(ar, nullptr);
    ADD_FAILURE();
  } catch (const ArchiveException& e) {
    EXPECT_EQ(e.cause(), ArchiveException::kBadFormat);
  }
}

TEST(ArchiveBuilder, ChoosesStoredOrCompressedPerFileAndOffsetsPointBehindThemselves) {
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = "D";
  roots[0].AddFile("text", std::string(500, 'z'));
  roots[0].AddFile("noise", std::string("\x01\x7f\x33\x90", 4));
  for (bool storeOnly : {false, true}) {
    BuiltArchive built = BuildArchive(roots, storeOnly);
    ArchiveReader ar(built.gtz, "t.gtz");
    ArchiveTree tree;
    tree.Serialize(ar, nullptr);
    for (const auto& e : tree.Roots()[0]->entries) {
      // 500 equal characters shrink when packed, four unlike bytes do not, so by default only
      // "noise" is stored.
      bool expectStored = storeOnly || e->name == "noise";
      EXPECT_EQ(e->IsStored(), expectStored) << e->name;
      // The kept bytes are compared with the file's bytes from dataOffset on, still packed where
      // the entry is compressed.
      EXPECT_EQ(e->kept, std::vector<uint8_t>(built.gtz.begin() + e->dataOffset,
                                              built.gtz.begin() + e->dataOffset + e->KeptSize()));
    }
    EXPECT_EQ(EntryText(tree, "D/text"), std::string(500, 'z'));
  }
}
