// kvxdata archive and gen through the built binary: a fixture directory
// packed, listed, read back and extracted; GEN lookups with exit codes.
#include "tools/testing/test_dir.h"

#include "tools/testing/run_command.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// These tests run the kvxdata binary as a child process and judge it by its standard output and
// exit code. Each one first creates a TempGameDir and writes fixture files there, and the relative
// paths given to the tool and to ReadFileBytes rely on that directory. Kvxdata builds the command
// line and packs the outcome into a ToolRun. Packing has to come first, because list, cat and
// extract read the archive it leaves behind.
struct ToolRun {
  int code;
  std::string out;
};

// The arguments go to a shell as they are, so callers must quote what the shell would change.
// EXPECT_NE does not stop the function, hence the fallback name: building a string from a null
// pointer is undefined.
ToolRun Kvxdata(const std::string& args) {
  const char* bin = std::getenv("KVXDATA_BIN");
  EXPECT_NE(bin, nullptr);
  CommandResult r = RunCommand(std::string(bin ? bin : "kvxdata") + " " + args + " 2>/dev/null");
  return {r.exitCode, r.output};
}

}  // namespace

TEST(KvxdataArchive, PackListCatExtractRoundTrip) {
  TempGameDir dir;
  const std::string big(5000, 'g');
  dir.Write("src/Datas/GENs/LEVELS.GEN", big);
  dir.Write("src/Datas/GENs/Weapons.gen", "W");
  dir.Write("src/Datas/Empty.txt", "");
  // The length is given because the data starts with a NUL and would otherwise end up empty.
  dir.Write("src/Datas/bin.dat", std::string("\x00\xFF\x10", 3));
  dir.Write("src/Other/z.txt", "zed");

  // The second round packs over the first out.gtz and adds a separate index.
  for (bool withStr : {false, true}) {
    SCOPED_TRACE(withStr);
    std::string pack = "archive pack src out.gtz";
    if (withStr) pack += " --str out.str";
    ASSERT_EQ(Kvxdata(pack).code, 0);
    const std::string index = withStr ? " --index out.str" : "";

    ToolRun list = Kvxdata("archive list out.gtz" + index);
    EXPECT_EQ(list.code, 0);
    // Names are expected in byte order, capitals first, so Empty.txt precedes bin.dat, and a
    // directory's files come before its subdirectories. The tiny files stay stored, as packing
    // would not shorten them.
    EXPECT_EQ(list.out,
              "Datas\\Empty.txt\tstored\t0\n"
              "Datas\\bin.dat\tstored\t3\n"
              "Datas\\GENs\\LEVELS.GEN\tcompressed\t5000\n"
              "Datas\\GENs\\Weapons.gen\tstored\t1\n"
              "Other\\z.txt\tstored\t3\n");

    ToolRun cat = Kvxdata("archive cat out.gtz 'datas/gens/levels.gen'" + index);
    EXPECT_EQ(cat.code, 0);
    EXPECT_EQ(cat.out, big);
    // The single quotes keep the shell from swallowing the backslash.
    cat = Kvxdata("archive cat out.gtz 'DATAS\\BIN.DAT'" + index);
    EXPECT_EQ(cat.out, std::string("\x00\xFF\x10", 3));
    EXPECT_EQ(Kvxdata("archive cat out.gtz LEVELS.GEN" + index).code, 1);  // bare name
    EXPECT_EQ(Kvxdata("archive cat out.gtz Datas/none" + index).code, 1);

    // Files from the round before would hide a failed extraction.
    fs::remove_all("x");
    ASSERT_EQ(Kvxdata("archive extract out.gtz x" + index).code, 0);
    EXPECT_EQ(Text(ReadFileBytes("x/Datas/GENs/LEVELS.GEN")), big);
    EXPECT_EQ(Text(ReadFileBytes("x/Other/z.txt")), "zed");
    EXPECT_TRUE(fs::exists("x/Datas/Empty.txt"));
  }

  ToolRun stored = Kvxdata("archive pack src s.gtz --store-only");
  ASSERT_EQ(stored.code, 0);
  EXPECT_NE(Kvxdata("archive list s.gtz").out.find("LEVELS.GEN\tstored\t5000"), std::string::npos);
  EXPECT_EQ(Kvxdata("archive list missing.gtz").code, 1);
  // Three bytes end before the first four-byte count is complete.
  dir.Write("cut.gtz", std::string("\x01\x00\x00", 3));
  EXPECT_EQ(Kvxdata("archive list cut.gtz").code, 1);
}

// A name of 255 bytes, the file system's limit, goes through every command:
// extraction writes it through a temporary file whose name is shorter.
TEST(KvxdataArchive, TheLongestEntryNameGoesThroughEveryCommand) {
  TempGameDir dir;
  // 251 characters and ".txt" make 255.
  const std::string name = std::string(251, 'n') + ".txt";
  dir.Write("src/M/" + name, "hi\n");
  ASSERT_EQ(Kvxdata("archive pack src a.gtz").code, 0);
  EXPECT_EQ(Kvxdata("archive list a.gtz").out, "M\\" + name + "\tstored\t3\n");
  EXPECT_EQ(Kvxdata("archive cat a.gtz M/" + name).out, "hi\n");
  ASSERT_EQ(Kvxdata("archive extract a.gtz out").code, 0);
  EXPECT_EQ(Text(ReadFileBytes("out/M/" + name)), "hi\n");
  // Exactly one file in the directory means that no temporary file was left.
  EXPECT_EQ(std::distance(fs::directory_iterator("out/M"), fs::directory_iterator()), 1);
}

TEST(KvxdataGen, GetAndIntWithExitCodes) {
  TempGameDir dir;
  dir.Write("W.GEN", "MAX_WEAPON : 2\r\nWEAPON_1 :\r\nW_NAME : gun \r\nW_DAMAGE : 12x\r\nEND_1\r\n");
  struct Case { const char* args; int code; const char* out; };
  // Exit code 1 means the key is missing and 2 that the section is. MAX_WEAPON stands before the
  // header, so a search inside WEAPON 1 misses it. W_NAME read as an integer is found but has no
  // digits, giving 0 with success.
  const Case cases[] = {
      {"gen get W.GEN max_weapon", 0, "2\n"},
      {"gen get W.GEN W_NAME --section weapon 1", 0, "GUN\n"},
      {"gen int W.GEN W_DAMAGE --section Weapon 1", 0, "12\n"},
      {"gen int W.GEN W_NAME --section WEAPON 1", 0, "0\n"},
      {"gen get W.GEN W_NONE --section WEAPON 1", 1, ""},
      {"gen get W.GEN MAX_WEAPON --section WEAPON 1", 1, ""},
      {"gen get W.GEN W_NAME --section WEAPON 2", 2, ""},
      {"gen int W.GEN W_NAME --section ARMOR 0", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun r = Kvxdata(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, c.out);
  }
}
