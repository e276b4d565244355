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

struct ToolRun {
  int code = -1;
  std::string output;
};

ToolRun Kvxdata(const std::string& args) {
  CommandResult r = RunKvxdata("tot " + args);
  return {r.exitCode, r.output};
}

TEST(KvxdataTot, CreateThenDumpGivesTheDescriptionBack) {
  TempGameDir dir;
  dir.Write("path.json", R"({"version": 10000, "colour": 65280, "hideout": [1, 2], "points": [
      {"position": [1.5, -20, 3], "second": [0, 0, 0.25], "orientation": [1, 0, 0, 0], "words": {"0": 7}},
      {"position": [4, 5, 6]}]})");
  ToolRun create = Kvxdata("create path.json path.TOT");
  ASSERT_EQ(create.code, 0) << create.output;
  std::vector<uint8_t> bytes = ReadFileBytes("path.TOT");
  ASSERT_EQ(bytes.size(), 310u + 2 * 88u);
  EXPECT_EQ(TotReadInt(bytes.data(), kTotVersionOffset), 10000);
  EXPECT_EQ(TotReadFloat(bytes.data(), TotPointWordOffset(0, 9)), -20.0f);
  EXPECT_EQ(TotReadInt(bytes.data(), TotPointWordOffset(0, 0)), 7);

  ToolRun dump = Kvxdata("dump path.TOT");
  ASSERT_EQ(dump.code, 0) << dump.output;
  dir.Write("again.json", dump.output);
  ASSERT_EQ(Kvxdata("create again.json again.TOT").code, 0);
  EXPECT_EQ(ReadFileBytes("again.TOT"), bytes);
  EXPECT_NE(dump.output.find("\"colour\": 65280"), std::string::npos) << dump.output;
}

TEST(KvxdataTot, ErrorsNameTheFile) {
  TempGameDir dir;
  std::vector<uint8_t> cut(300, 0);
  dir.Write("cut.TOT", cut);
  dir.Write("bad.json", "{\"points\": [{\"position\": [1]}]}");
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
    ToolRun r = Kvxdata(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
  }
}

}  // namespace
