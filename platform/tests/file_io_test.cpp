// Input files that are not regular files fail with a reason instead of
// blocking or aborting; atomic writes work for the longest names and leave
// the old file and no temporary file behind when they fail, and never
// replace a read-only file.
#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvx-file-io-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  size_t Entries() { return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }
  fs::path dir_;
};

TEST_F(FileIoTest, OnlyRegularFilesAreRead) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it for reading must not wait for a writer
  const std::string locked = Write("locked", "secret");
  fs::permissions(locked, fs::perms::none);
  const bool root = ::geteuid() == 0;  // root reads files whatever their permissions
  struct Case {
    std::string path;
    bool read;
    std::string bytesOrReason;
  } cases[] = {
      {Write("plain", "abc"), true, "abc"},
      {Write("empty", ""), true, ""},
      {(dir_ / "missing").string(), false, "cannot be opened: No such file or directory"},
      {dir_.string(), false, "is a directory"},
      {fifo, false, "is not a regular file"},
      {"/dev/null", false, "is not a regular file"},
      {locked, root, root ? "secret" : "cannot be opened: Permission denied"},
  };
  for (const Case& c : cases) {
    std::string text = "old", reason;
    EXPECT_EQ(platform::ReadInputFile(c.path, text, &reason), c.read) << c.path;
    EXPECT_EQ(c.read ? text : reason, c.bytesOrReason) << c.path;
    EXPECT_EQ(platform::OpenInputFile(c.path) != nullptr, c.read) << c.path;
  }
}

TEST_F(FileIoTest, WritesTheLongestNameThroughAShortTemporaryName) {
  const std::string name(255, 'n');  // the longest name the file system takes
  const std::string path = (dir_ / name).string();
  std::string error;
  ASSERT_TRUE(platform::WriteFileAtomically(path, std::string("first"), &error)) << error;
  ASSERT_TRUE(platform::WriteFileAtomically(path, std::vector<uint8_t>{'2', 'n', 'd'}, &error)) << error;
  EXPECT_EQ(Read(path), "2nd");
  EXPECT_EQ(Entries(), 1u);  // no temporary file left
}

TEST_F(FileIoTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  // The target is a directory with something in it: the rename fails.
  fs::create_directories(dir_ / "taken");
  Write("taken/keep", "kept");
  std::string error;
  EXPECT_FALSE(platform::WriteFileAtomically((dir_ / "taken").string(), std::string("new"), &error));
  EXPECT_EQ(error.rfind("cannot replace " + (dir_ / "taken").string() + ": ", 0), 0u) << error;
  EXPECT_EQ(Read((dir_ / "taken" / "keep").string()), "kept");
  EXPECT_EQ(Entries(), 1u);

  EXPECT_FALSE(platform::WriteFileAtomically((dir_ / "no" / "such" / "x").string(), std::string("new"), &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  EXPECT_NE(error.find("no/such/x: No such file or directory"), std::string::npos) << error;
}

// Runs `check` as a user the file system's permissions hold for: as this
// process, or, when it runs as root (who writes whatever the permissions),
// in a child process turned into the unprivileged user "nobody". What
// `check` returned.
bool AsAnOrdinaryUser(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    const bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
    ::_exit(dropped && check() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A read-only file is not replaced, though the rename into its writable
// directory would go through; nor is a file in a read-only directory. The
// old file stays, no temporary file is left, and the reason names the file.
TEST_F(FileIoTest, AReadOnlyFileOrDirectoryKeepsTheOldFile) {
  constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  struct Case {
    const char* name;
    fs::perms file, directory;
    const char* reason;
  } cases[] = {
      {"read-only file", kReadOnly, fs::perms::all, "cannot replace "},
      {"read-only directory", fs::perms::all, kReadOnly, "cannot create a temporary file for "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old = Write("old", "before");
    fs::permissions(old, c.file);
    fs::permissions(dir_, c.directory);
    const std::string reason = c.reason + old + ": Permission denied";
    EXPECT_TRUE(AsAnOrdinaryUser([&] {
      std::string error;
      return !platform::WriteFileAtomically(old, std::string("after"), &error) && error == reason;
    }));
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(Read(old), "before");
    EXPECT_EQ(Entries(), 1u);
    fs::remove(old);
  }
}

}  // namespace
