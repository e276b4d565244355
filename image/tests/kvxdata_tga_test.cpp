// The `kvxdata tga` command: header listing, conversion, and refusal of
// damaged input.
#include "image/pixel_access.h"
#include "image/tga.h"

#include "tools/testing/run_command.h"

#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the kvxdata tool with its tga arguments and judges it by exit code, by text and by the
// files it leaves. RunTool hands back the code and the combined output as a Result. Converted
// files go into a Scratch directory and are read back with ReadTgaPicture, so the library's reader
// is the judge of what the tool wrote. The codes expected are 0 for success, 1 for an input file
// that cannot be read and 2 for a command line that cannot be carried out.
struct Result {
  int exitCode;
  std::string output;  // standard output and standard error
};

Result RunTool(const std::string& arguments) {
  CommandResult r = RunKvxdata(arguments);
  return {r.exitCode, r.output};
}

fs::path FixturePath(const char* name) {
  const char* source = std::getenv("KVX_SOURCE_DIR");
  return fs::path(source ? source : ".") / "image" / "tests" / "fixtures" / name;
}

// The process id in the name keeps test processes running side by side apart. Two Scratch objects
// alive in one process would share the directory, and the first to go would delete it for both.
struct Scratch {
  Scratch() : dir(fs::temp_directory_path() / ("kvx_kvxdata_tga_" + std::to_string(getpid()))) {
    fs::create_directories(dir);
  }
  // Runs on a failed ASSERT as well, since that is a plain return from the test.
  ~Scratch() { fs::remove_all(dir); }
  fs::path dir;
};

}  // namespace

TEST(KvxdataTga, InfoListsTheHeader) {
  const Result r = RunTool("tga info " + FixturePath("mapped24_rle_top.tga").string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The comparison is of the whole text, so a stray warning on standard error fails it too. Type 9
  // is a run-length colour-mapped picture, and descriptor 32 is 0x20, the flag for top row first.
  EXPECT_EQ(r.output,
            "identification_length = 0\ncolour_map_type = 1\nimage_type = 9\n"
            "colour_map_first = 0\ncolour_map_length = 27\ncolour_map_entry_size = 24\n"
            "x_origin = 0\ny_origin = 0\nwidth = 7\nheight = 5\npixel_depth = 8\n"
            "descriptor = 32\n");
}

TEST(KvxdataTga, ConvertWritesTheNamedFormat) {
  Scratch scratch;
  const fs::path out32 = scratch.dir / "out32.tga";
  Result r = RunTool("tga convert " + FixturePath("mapped24_rle_bottom.tga").string() + " " + out32.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  TgaPicture argb;
  ASSERT_TRUE(ReadTgaPicture(ReadFileBytes(out32), "out32.tga", argb));
  // With no --format the run-length, colour-mapped input becomes an uncompressed (type 2) picture
  // of 32 bits.
  EXPECT_EQ(argb.header.pixelDepth, 32);
  EXPECT_EQ(argb.header.imageType, 2);

  // The same picture read from the original, through its palette.
  TgaPicture original;
  ASSERT_TRUE(ReadTgaPicture(ReadFileBytes(FixturePath("true24_bottom.tga")), "original", original));
  for (uint32_t y = 0; y < 5; ++y) {
    for (uint32_t x = 0; x < 7; ++x) {
      // The 24-bit rows carry no alpha, so full alpha is added before comparing. The two fixtures
      // have to show the same 7 x 5 picture.
      EXPECT_EQ(ReadPixelValue<4>(argb.picture.PixelAddress(x, y)),
                0xFF000000u | ReadPixelValue<3>(original.picture.PixelAddress(x, y)))
          << x << "," << y;
    }
  }

  const fs::path out16 = scratch.dir / "out16.tga";
  r = RunTool("tga convert " + FixturePath("true24_top.tga").string() + " " + out16.string() +
          " --format r5g6b5");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  TgaPicture rgb16;
  ASSERT_TRUE(ReadTgaPicture(ReadFileBytes(out16), "out16.tga", rgb16));
  EXPECT_EQ(rgb16.header.pixelDepth, 16);
  // An 18-byte header and 70 bytes of pixels make 88: no row padding and nothing after the last
  // row.
  EXPECT_EQ(fs::file_size(out16), 18u + 7 * 5 * 2);
}

TEST(KvxdataTga, RefusesWhatItCannotReadOrWrite) {
  Scratch scratch;
  const fs::path damaged = scratch.dir / "damaged.tga";
  std::vector<uint8_t> bytes = ReadFileBytes(FixturePath("true24_rle_top.tga"));
  // Cutting the tail leaves the header whole, so the refusal has to come from the pixel data. The
  // fixture must be longer than 10 bytes or the subtraction wraps.
  bytes.resize(bytes.size() - 10);
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
  // tool runs.
  std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  const fs::path out = scratch.dir / "out.tga";

  Result r = RunTool("tga convert " + damaged.string() + " " + out.string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("damaged.tga: run-length data ends after"), std::string::npos) << r.output;
  // A conversion that fails must not leave an output file behind.
  EXPECT_FALSE(fs::exists(out));

  r = RunTool("tga convert " + (scratch.dir / "missing.tga").string() + " " + out.string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("missing.tga: cannot be opened: No such file or directory"), std::string::npos) << r.output;

  r = RunTool("tga info " + (scratch.dir / "missing.tga").string());
  EXPECT_EQ(r.exitCode, 1);

  // The input here is readable, so exit code 2 can come from the format name alone.
  r = RunTool("tga convert " + FixturePath("true24_top.tga").string() + " " + out.string() +
          " --format nonsense");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("unknown pixel format 'nonsense'"), std::string::npos) << r.output;
  r = RunTool("tga convert " + FixturePath("true24_top.tga").string() + " " + out.string() +
          " --format palette8");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_FALSE(fs::exists(out));

  EXPECT_EQ(RunTool("tga").exitCode, 2);
  EXPECT_EQ(RunTool("tga frobnicate x").exitCode, 2);
}
