// `kvxdata tot`: a description made into a file and dumped back, and the
// errors that name a damaged file.
#include "resources/level/tot_file.h"
#include "tools/testing/test_dir.h"

#include "tools/testing/run_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <string>

namespace {

// Callers pass bare file names, so the command has to run with the test's TempGameDir as its
// current directory.
CommandResult Tot(const std::string& args) { return RunKvxdata("tot " + args); }

TEST(KvxdataTot, CreateThenDumpGivesTheDescriptionBack) {
  TempGameDir dir;
  dir.Write("path.json", R"({"version": 10000, "colour": 65280, "hideout": [1, 2], "points": [
      {"position": [1.5, -20, 3], "second": [0, 0, 0.25], "orientation": [1, 0, 0, 0], "words": {"0": 7}},
      {"position": [4, 5, 6]}]})");
  CommandResult create = Tot("create path.json path.TOT");
  ASSERT_EQ(create.exitCode, 0) << create.output;
  std::vector<uint8_t> bytes = ReadFileBytes("path.TOT");
  // The size follows from the layout: a 310-byte header, then 88 bytes (22 four-byte words) for
  // each point, so two points give 486 bytes.
  ASSERT_EQ(bytes.size(), 310u + 2 * 88u);
  EXPECT_EQ(TotReadInt(bytes.data(), kTotVersionOffset), 10000);
  // Word 9 is the y of "position", whose x sits in word 8. The "words" entry "0" lands in word 0
  // as an integer, not as a float.
  EXPECT_EQ(TotReadFloat(bytes.data(), TotPointWordOffset(0, 9)), -20.0f);
  EXPECT_EQ(TotReadInt(bytes.data(), TotPointWordOffset(0, 0)), 7);

  CommandResult dump = Tot("dump path.TOT");
  ASSERT_EQ(dump.exitCode, 0) << dump.output;
  // The printed text is fed back as it stands, so anything the dump printed besides the JSON would
  // break the second create.
  dir.Write("again.json", dump.output);
  ASSERT_EQ(Tot("create again.json again.TOT").exitCode, 0);
  // Comparing whole files also covers the second point, which gives only a position: whatever
  // create filled in for its absent keys must survive the dump.
  EXPECT_EQ(ReadFileBytes("again.TOT"), bytes);
  EXPECT_NE(dump.output.find("\"colour\": 65280"), std::string::npos) << dump.output;
}

// The header fields the trajectory players read (294 smoothing flag; 298,
// 302, 306 position, orientation and focal rates) and the header bytes that
// nothing reads come back from a dump and a create, byte for byte.
TEST(KvxdataTot, DumpThenCreateKeepsTheWholeHeader) {
  TempGameDir dir;
  std::vector<uint8_t> bytes(310 + 88, 0);
  TotWriteInt(bytes.data(), 22, 1006);
  TotWriteInt(bytes.data(), 290, 1);
  TotWriteInt(bytes.data(), 294, 1);
  TotWriteFloat(bytes.data(), 298, 2.5f);
  TotWriteFloat(bytes.data(), 302, -0.125f);
  // JSON has no NaN, so this value has to travel as a string of its bits, which also keeps the low
  // payload bit.
  TotWriteInt(bytes.data(), 306, 0x7FC00001);  // a NaN focal rate
  // Each offset gets its own nonzero byte, for instance 0xA5 at 21 and 0xAC at 28, so a byte
  // dropped, zeroed or moved shows in the comparison.
  for (size_t i : {size_t(0), size_t(21), size_t(28), size_t(150), size_t(281), size_t(286), size_t(289)})
    bytes[i] = uint8_t(0xA0 + i % 16);
  TotWriteFloat(bytes.data(), 310 + 4 * 8, 12.0f);
  TotWriteFloat(bytes.data(), 310 + 4 * 16, 1.0f);
  TotWriteInt(bytes.data(), 310 + 4 * 6, 1500);  // the point's time, a word the players read
  dir.Write("players.TOT", bytes);

  CommandResult dump = Tot("dump players.TOT");
  ASSERT_EQ(dump.exitCode, 0) << dump.output;
  EXPECT_NE(dump.output.find("\"smoothing\": 1,"), std::string::npos) << dump.output;
  EXPECT_NE(dump.output.find("\"position_rate\": 2.5,"), std::string::npos) << dump.output;
  EXPECT_NE(dump.output.find("\"focal_rate\": \"0x7FC00001\""), std::string::npos) << dump.output;
  dir.Write("players.json", dump.output);
  CommandResult create = Tot("create players.json again.TOT");
  ASSERT_EQ(create.exitCode, 0) << create.output;
  EXPECT_EQ(ReadFileBytes("again.TOT"), bytes);

}

TEST(KvxdataTot, ErrorsNameTheFile) {
  TempGameDir dir;
  std::vector<uint8_t> cut(300, 0);
  dir.Write("cut.TOT", cut);
  dir.Write("bad.json", "{\"points\": [{\"position\": [1]}]}");
  // Exit code 1 goes with a file that cannot be used, code 2 with an incomplete command line, as
  // in the last case, which names no output.
  struct Case {
    std::string args;
    int code;
    std::string message;
  } cases[] = {
      {"dump cut.TOT", 1, "kvxdata tot: cut.TOT: shorter than its header (300 of 310 bytes)"},
      {"dump missing.TOT", 1, "kvxdata tot: missing.TOT: cannot be opened"},
      {"create bad.json out.TOT", 1, "kvxdata tot: bad.json: \"position\" needs 3 numbers"},
      {"create bad.json", 2, "usage: kvxdata tot"},
  };
  for (const Case& c : cases) {
    CommandResult r = Tot(c.args);
    EXPECT_EQ(r.exitCode, c.code) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
  }
}

}  // namespace
