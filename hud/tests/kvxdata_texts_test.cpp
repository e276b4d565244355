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
  // Overlong forms are refused like other broken UTF-8, naming the file and line.
  for (const char* line : {"2\tslash \xC0\xAF\t\n", "2\t\xE0\x80\xAF\t\n", "2!\t\xC1\x81\t\n"}) {
    dir.Write("overlong.txt", std::string("1\tfine\t\n") + line);
    const CommandResult r = RunKvxdata("texts create overlong.txt overlong.dit");
    EXPECT_EQ(r.exitCode, 1) << line;
    EXPECT_NE(r.output.find("overlong.txt: line 2: text that is not UTF-8"), std::string::npos) << r.output;
  }
}

TEST(KvxdataTexts, DumpSaysWhatACreatedFileWouldNotKeep) {
  TempGameDir dir;
  // "Pause" with the prefix FF 05 00 and an empty voice with FF FF FF and a
  // double word: every byte belongs to the record.
  const std::vector<uint8_t> longPrefixes = {1, 0, 1, 0, 0, 0, 0xA1, 0xF0, 0x19, 0, 0xFF, 5, 0, 'P', 'a', 'u',
                                             's', 'e', 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  dir.Write("long.dit", longPrefixes);
  CommandResult r = RunKvxdata("texts dump long.dit");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output.find("after the last record"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("long.dit: some string lengths take longer prefixes than they need"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("1700001\tPause\t\n"), std::string::npos) << r.output;
  // Spare bytes after the records are named.
  std::vector<uint8_t> spare = longPrefixes;
  spare.push_back(0xAB), spare.push_back(0xCD);
  dir.Write("spare.dit", spare);
  r = RunKvxdata("texts dump spare.dit");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("spare.dit: 2 bytes after the last record are not kept"), std::string::npos) << r.output;
}
