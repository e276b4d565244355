// `kvxdata filelib`: a folder packed (stored, compressed, or whichever is
// smaller) lists every file with its size, and reads back through the file
// library; bad input exits with a reason naming the file.
#include "media/file_lib/file_library.h"
#include "tools/testing/run_command.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

namespace {

// Drives the command from outside: it packs one folder under each option, checks the listing, then
// opens the result with FileLibrary to prove both agree on the format. Bad input follows, where
// the exit code and the named path are what count.
TEST(KvxdataFilelibTest, PackListAndReadBack) {
  TempGameDir dir;
  std::vector<uint8_t> repetitive(4000, 'a');
  dir.Write("src/Sound/Menus/Trevix.wav", repetitive);
  dir.Write("src/readme.txt", std::string("hello"));
  for (const char* option : {"", " --store", " --compress"}) {
    CommandResult packed = RunKvxdata(std::string("filelib pack src out.pak") + option);
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
    CommandResult list = RunKvxdata("filelib list out.pak");
    ASSERT_EQ(list.exitCode, 0) << list.output;
    EXPECT_NE(list.output.find("Sound/Menus/Trevix.wav 4000 "), std::string::npos) << list.output;
    // A packed size of 0 means stored, expected for these 5 bytes unless compression is forced.
    // With --compress only the size is checked.
    EXPECT_NE(list.output.find(std::string("readme.txt 5 ") + (std::string(option) == " --compress" ? "" : "0 ")),
              std::string::npos)
        << option << "\n" << list.output;
    // Created anew each round and gone before the next pack writes out.pak again.
    FileLibrary lib;
    ASSERT_TRUE(lib.LoadArchive(dir.Path() + "/out.pak"));
    int32_t h = 0;
    ASSERT_EQ(lib.Open("sound\\menus\\trevix.wav", &h, kFileModeBinary), 1);
    // Larger than the file, so the count of 4000 shows where the entry ends.
    std::vector<uint8_t> back(5000);
    int32_t read = 0;
    ASSERT_EQ(lib.Read(h, back.data(), 5000, &read), 1);
    EXPECT_EQ(read, 4000);
    back.resize(size_t(read));
    EXPECT_EQ(back, repetitive) << option;
  }
  CommandResult missing = RunKvxdata("filelib pack nowhere out.pak");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("nowhere: is not a directory"), std::string::npos) << missing.output;
  // Has the right magic, but its 15 bytes are fewer than the 20-byte header.
  dir.Write("bad.pak", std::string("QPKF not really"));
  CommandResult bad = RunKvxdata("filelib list bad.pak");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.output.find("bad.pak: "), std::string::npos) << bad.output;
  // A missing subcommand gives 2, apart from the 1 for bad input.
  EXPECT_EQ(RunKvxdata("filelib").exitCode, 2);
}

}  // namespace
