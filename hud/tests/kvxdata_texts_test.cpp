// kvxdata texts through the built binary: a source made into a database
// and dumped back; damaged inputs exit 1.
#include "tools/testing/run_command.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

CommandResult Kvxdata(const std::string& args) {
  const char* bin = std::getenv("KVXDATA_BIN");
  EXPECT_NE(bin, nullptr);
  return RunCommand(std::string(bin ? bin : "kvxdata") + " " + args + " 2>/dev/null");
}

}  // namespace

TEST(KvxdataTexts, CreateDumpCreateKeepsEveryByte) {
  TempGameDir dir;
  const std::string source =
      "version 1\n"
      "1700001\tPause\t\n"
      "1700101\tTwo\\nlines \xC3\xA9t\xC3\xA9\tVoice_0101\n"
      "1800001!\t\xE6\x97\xA5\xE6\x9C\xAC\t\n";
  dir.Write("Us.txt", "# the demo's texts\n\n" + source);
  ASSERT_EQ(Kvxdata("texts create Us.txt Us.dit").exitCode, 0);
  const CommandResult dump = Kvxdata("texts dump Us.dit");
  ASSERT_EQ(dump.exitCode, 0);
  EXPECT_EQ(dump.output, source);
  dir.Write("again.txt", dump.output);
  ASSERT_EQ(Kvxdata("texts create again.txt again.dit").exitCode, 0);
  EXPECT_EQ(ReadFileBytes("again.dit"), ReadFileBytes("Us.dit"));
}

TEST(KvxdataTexts, BadInputsExitOne) {
  TempGameDir dir;
  dir.Write("bad.txt", "1\t\xE6\x97\xA5\t\n");
  EXPECT_EQ(Kvxdata("texts create bad.txt bad.dit").exitCode, 1);
  dir.Write("cut.dit", std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 7, 0});
  EXPECT_EQ(Kvxdata("texts dump cut.dit").exitCode, 1);
  EXPECT_EQ(Kvxdata("texts dump missing.dit").exitCode, 1);
  EXPECT_EQ(Kvxdata("texts").exitCode, 2);
}
