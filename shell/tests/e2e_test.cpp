// The real KVX binary, run headless on the fake platform.
#include "tools/testing/run_command.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// An exitCode of -1 means no command has filled the result in yet, so a default RunResult can't be
// mistaken for a clean exit.
struct RunResult {
  int exitCode = -1;
  std::string output;
};

// The && skips the command when the directory can't be entered. Folding stderr into stdout lets
// the tests search one string for error text, whichever stream it went to.
RunResult RunIn(const fs::path& dir, const std::string& command) {
  CommandResult r = RunCommand("cd '" + dir.string() + "' && " + command + " 2>&1");
  return {r.exitCode, r.output};
}

std::string ReadFile(const fs::path& p) { return ReadFileContents(p.string()); }

class KvxEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("KVX_BIN");
    ASSERT_NE(bin, nullptr);
    bin_ = bin;
    // The process id and the test name keep test processes that run side by side from sharing one
    // Config.ini.
    dir_ = fs::temp_directory_path() / ("kvx_e2e_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left behind by an interrupted run could hold an old Config.ini, which would
    // change what the game does at startup.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  RunResult Kvx() { return RunIn(dir_, "KVX_PLATFORM=fake '" + bin_ + "'"); }

  std::string bin_;
  fs::path dir_;
};

TEST_F(KvxEndToEnd, WithoutItsDataTheGameStopsButStillWritesItsSettings) {
  RunResult r = Kvx();
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("[Error] "), std::string::npos) << r.output;
  std::string config = ReadFile(dir_ / "Config.ini");
  EXPECT_NE(config.find("[SOUND]\r\n"), std::string::npos);
  EXPECT_NE(config.find("Language = Us\r\n"), std::string::npos);
}

TEST_F(KvxEndToEnd, OversizedSettingsEndInTheErrorBox) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the game starts.
  std::ofstream(dir_ / "Config.ini") << std::string(5001, ' ');
  RunResult r = Kvx();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("[Error] Configuration file Config.ini is missing. Please launch setup again."),
            std::string::npos)
      << r.output;
}

}  // namespace
