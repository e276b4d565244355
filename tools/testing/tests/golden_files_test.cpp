// The committed reference files: a comparison that fails keeps what the test
// got (and a difference picture) in golden-failures/ of the working
// directory and names them in its message.
#include "tools/testing/golden_files.h"

#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The temporary directory is the source tree and the working directory.
class GoldenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("KVX_SOURCE_DIR");
    previous_ = source ? source : "";
    setenv("KVX_SOURCE_DIR", dir_.Path().c_str(), 1);
  }
  void TearDown() override {
    setenv("KVX_SOURCE_DIR", previous_.c_str(), 1);
    unsetenv("KVX_REGEN_GOLDENS");
  }
  // Writes the reference as scripts/regen-goldens.sh would.
  static void Commit(const std::string& relative, const GoldenPicture& picture) {
    setenv("KVX_REGEN_GOLDENS", "1", 1);
    ASSERT_EQ(CheckGoldenPicture(relative, picture), "");
    unsetenv("KVX_REGEN_GOLDENS");
  }

  TempGameDir dir_;
  std::string previous_;
};

const GoldenPicture kSquare{4, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0x0C0C0C, 0xFFFFFF, 0x000000, 0x808080}};

TEST_F(GoldenFiles, AFailedPictureKeepsWhatItGotAndTheDifference) {
  Commit("view/tests/goldens/square.tga", kSquare);
  EXPECT_EQ(CheckGoldenPicture("view/tests/goldens/square.tga", kSquare), "");
  EXPECT_FALSE(fs::exists("golden-failures"));  // nothing kept when it matches

  GoldenPicture got = kSquare;
  got.rgb[1] = 0x405063;  // within the tolerance of 3 levels
  got.rgb[6] = 0x000040;  // 64 levels off in blue
  const std::string message = CheckGoldenPicture("view/tests/goldens/square.tga", got, 3);
  EXPECT_NE(message.find("1 pixels differ by more than 3; first at (2, 1)"), std::string::npos) << message;
  const fs::path kept = fs::current_path() / "golden-failures" / "square.got.tga";
  const fs::path difference = fs::current_path() / "golden-failures" / "square.diff.tga";
  EXPECT_NE(message.find("got: " + kept.string()), std::string::npos) << message;
  EXPECT_NE(message.find("difference: " + difference.string()), std::string::npos) << message;

  // The kept picture is the one the test got; the difference is red where
  // the pixels differ (the brighter the more) and dim grey elsewhere.
  EXPECT_EQ(CheckGoldenPicture("golden-failures/square.got.tga", got, 0), "");
  GoldenPicture expected = kSquare;
  for (uint32_t& p : expected.rgb) p = ((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 12) * 0x010101u;
  expected.rgb[6] = 0xC00000;
  EXPECT_EQ(CheckGoldenPicture("golden-failures/square.diff.tga", expected, 0), "");
}

TEST_F(GoldenFiles, AMissingOrMisshapenReferenceKeepsWhatTheTestGot) {
  const std::string missing = CheckGoldenPicture("render/tests/goldens/none.tga", kSquare);
  EXPECT_NE(missing.find("missing"), std::string::npos) << missing;
  EXPECT_NE(missing.find("golden-failures/none.got.tga"), std::string::npos) << missing;
  EXPECT_EQ(CheckGoldenPicture("golden-failures/none.got.tga", kSquare, 0), "");

  Commit("render/tests/goldens/wide.tga", kSquare);
  const GoldenPicture tall{2, 4, kSquare.rgb};
  const std::string misshapen = CheckGoldenPicture("render/tests/goldens/wide.tga", tall);
  EXPECT_NE(misshapen.find("not a 32-bit picture of 2x4"), std::string::npos) << misshapen;
  EXPECT_NE(misshapen.find("golden-failures/wide.got.tga"), std::string::npos) << misshapen;
  EXPECT_FALSE(fs::exists("golden-failures/wide.diff.tga"));
}

TEST_F(GoldenFiles, AFailedLogKeepsTheLinesItGot) {
  dir_.Write("render/tests/logs/frame.log", "Flip\nEndScene\n");
  const std::vector<std::string> got = {"Flip", "BeginScene"};
  const std::string message = CheckGoldenLog("render/tests/logs/frame.log", got);
  EXPECT_NE(message.find("line 2: expected \"EndScene\", got \"BeginScene\""), std::string::npos) << message;
  EXPECT_NE(message.find("golden-failures/frame.got.log"), std::string::npos) << message;
  EXPECT_EQ(CheckGoldenLog("golden-failures/frame.got.log", got), "");

  dir_.Write("render/tests/logs/numbers.log", "at 1.5 2\n");
  const std::string numbers = CheckGoldenNumbers("render/tests/logs/numbers.log", {"at 1.5 2.5"}, 1e-3);
  EXPECT_NE(numbers.find("golden-failures/numbers.got.log"), std::string::npos) << numbers;
  EXPECT_EQ(CheckGoldenNumbers("golden-failures/numbers.got.log", {"at 1.5 2.5"}, 0.0), "");
}

}  // namespace
