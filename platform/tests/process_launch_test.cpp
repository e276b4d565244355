// Starting a program by absolute path in a given directory, and waiting
// for it without blocking.
#include "platform/posix/posix_process_launch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh directory named after the process id, so that test processes running at
// once stay apart. The blank in "work dir" shows that a directory path is passed on whole.
class ProcessLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvx-launch-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "work dir");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The temporary stream closes at the end of its statement, before the program is started; the
  // system can refuse to execute a file still open for writing. The permissions replace the old
  // ones, so the caller decides whether the file is executable.
  fs::path Program(const std::string& name, const std::string& text, fs::perms perms) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    fs::permissions(p, perms);
    return p;
  }
  fs::path dir_;
};

TEST_F(ProcessLaunchTest, RunsTheProgramInItsDirectoryAndGivesItsExitCode) {
  // The program runs until the test lets it go (a file in its directory),
  // so it is seen running however slowly either side is scheduled.
  fs::path p = Program("game", "#!/bin/sh\nwhile [ ! -e go ]; do sleep 0.01; done\npwd > here.txt\nexit 7\n",
                       fs::perms::owner_all);
  platform::posix::PosixProcessLauncher launcher;
  std::string error;
  ASSERT_TRUE(launcher.Start(p.string(), (dir_ / "work dir").string(), &error)) << error;
  int code = -1;
  EXPECT_TRUE(launcher.Running(&code));
  // While the program runs, the exit code is left untouched.
  EXPECT_EQ(code, -1);
  // The script looks for "go" by a relative name, so its loop ends only if it was started in "work
  // dir".
  std::ofstream(dir_ / "work dir" / "go").put('\n');
  while (launcher.Running(&code)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(code, 7);
  // The script writes here.txt before it exits, so the file is complete once Running has returned
  // false.
  std::ifstream in(dir_ / "work dir" / "here.txt");
  std::string here((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(here, (dir_ / "work dir").string() + "\n");
  EXPECT_FALSE(launcher.Running(&code));  // nothing runs any more
}

TEST_F(ProcessLaunchTest, ProgramsThatCannotStartAreReportedWithTheReason) {
  fs::path plain = Program("plain", "#!/bin/sh\n", fs::perms::owner_read | fs::perms::owner_write);
  // Executable, but with neither a "#!" line nor a known binary header, so it is the exec itself
  // that fails.
  fs::path garbage = Program("garbage", "\x01\x02not a program", fs::perms::owner_all);
  fs::path fine = Program("fine", "#!/bin/sh\n", fs::perms::owner_all);
  struct Case {
    std::string program, directory, reason;
  };
  const Case cases[] = {
      {"game", dir_.string(), "not an absolute path"},
      {(dir_ / "missing").string(), dir_.string(), "No such file or directory"},
      {dir_.string(), dir_.string(), "not a regular file"},
      {garbage.string(), dir_.string(), "Exec format error"},
      {fine.string(), (dir_ / "no such dir").string(), "No such file or directory"},
  };
  for (const Case& c : cases) {
    platform::posix::PosixProcessLauncher launcher;
    std::string error;
    // Even an exec or directory failure must come back from Start itself, and the message names
    // the program also when the directory is what is missing.
    EXPECT_FALSE(launcher.Start(c.program, c.directory, &error)) << c.program;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(c.program), std::string::npos) << error;
    // After a failed Start nothing is running, and a null exit code pointer is accepted.
    EXPECT_FALSE(launcher.Running(nullptr));
  }
  if (::geteuid() != 0) {  // root may run anything
    platform::posix::PosixProcessLauncher launcher;
    std::string error;
    EXPECT_FALSE(launcher.Start(plain.string(), dir_.string(), &error));
  }
}

}  // namespace
