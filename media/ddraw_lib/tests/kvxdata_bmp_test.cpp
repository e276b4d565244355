// `kvxdata bmp`: test pictures of each depth read back with their header
// fields; a damaged bitmap exits with a reason naming the file.
#include "tools/testing/run_command.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(KvxdataBmpTest, PatternThenInfo) {
  TempGameDir dir;
  for (const char* bits : {"8", "24", "32"}) {
    CommandResult made = RunKvxdata(std::string("bmp pattern p.bmp 40 20 ") + bits);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    CommandResult info = RunKvxdata("bmp info p.bmp");
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("width = 40\nheight = 20\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find(std::string("bits_per_pixel = ") + bits + "\n"), std::string::npos) << info.output;
  }
  dir.Write("cut.bmp", std::string("BM and nothing more"));
  CommandResult cut = RunKvxdata("bmp info cut.bmp");
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_NE(cut.output.find("cut.bmp: shorter than the bitmap headers"), std::string::npos) << cut.output;
  EXPECT_EQ(RunKvxdata("bmp pattern p.bmp 0 20 24").exitCode, 2);
}

}  // namespace
