// Every command of kvxdata that reads a file, given something it cannot
// read as that file (a directory, a FIFO, a missing or unreadable file) or
// an empty file: a message naming the file and the reason, the command's
// failure exit code, and no output written.
#include "tools/testing/test_dir.h"
#include "tools/testing/run_command.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Row {
  std::string command;  // "{}" stands for the input
  std::string prefix;   // of the tool's messages
  int failCode;         // when the input cannot be read
  std::vector<std::string> outputs;
  int emptyCode;  // for an empty input
  std::string emptyMessage;
};

std::string Fill(const std::string& command, const std::string& input) {
  std::string out = command;
  out.replace(out.find("{}"), 2, input);
  return out;
}

TEST(KvxdataInputs, UnreadableInputsAreNamedErrors) {
  TempGameDir dir;
  fs::create_directories("src/D");
  dir.Write("src/D/a.txt", "a");
  ASSERT_EQ(RunKvxdata("archive pack src good.gtz").exitCode, 0);
  fs::create_directories("folder");
  dir.Write("empty", "");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  dir.Write("locked", "locked");
  fs::permissions("locked", fs::perms::none);

  struct Kind {
    std::string input, reason;
  };
  std::vector<Kind> kinds = {{"folder", "is a directory"},
                             {"fifo", "is not a regular file"},
                             {"missing", "cannot be opened: No such file or directory"}};
  if (::geteuid() != 0) kinds.push_back({"locked", "cannot be opened: Permission denied"});  // root reads it

  const Row rows[] = {
      {"tga info {}", "kvxdata tga", 1, {}, 1, "file too short for a TGA header (0 of 18 bytes)"},
      {"tga convert {} out.tga", "kvxdata tga", 1, {"out.tga"}, 1, "file too short for a TGA header"},
      {"qev info {}", "kvxdata qev", 1, {}, 1, "0 bytes, shorter than the 64-byte header"},
      {"qev frames {} frames --format 32", "kvxdata qev", 1, {"frames"}, 1, "shorter than the 64-byte header"},
      {"qev audio {} out.wav", "kvxdata qev", 1, {"out.wav"}, 1, "shorter than the 64-byte header"},
      {"qev create {} out.qev", "kvxdata qev create", 1, {"out.qev"}, 1, "not JSON"},
      {"scene info {}", "kvxdata scene", 1, {}, 1, "Load, invalid .db file: empty"},
      {"scene dump {} out.json", "kvxdata scene", 1, {"out.json"}, 1, "Load, invalid .db file: empty"},
      {"scene create {} out.db", "kvxdata scene", 1, {"out.db"}, 1, "empty: not JSON"},
      {"tot dump {}", "kvxdata tot", 1, {}, 1, "empty: shorter than its header (0 of 310 bytes)"},
      {"tot create {} out.TOT", "kvxdata tot", 1, {"out.TOT"}, 1, "empty: not JSON"},
      {"archive list {}", "kvxdata archive", 1, {}, 1, "Unexpected end of file empty"},
      {"archive cat {} D/a.txt", "kvxdata archive", 1, {}, 1, "Unexpected end of file empty"},
      {"archive extract {} out", "kvxdata archive", 1, {"out"}, 1, "Unexpected end of file empty"},
      {"archive list good.gtz --index {}", "kvxdata archive", 1, {}, 1, "Unexpected end of file empty"},
      {"gen get {} KEY", "kvxdata gen", 3, {}, 1, "empty is empty"},
      {"gen int {} KEY --section S 0", "kvxdata gen", 3, {}, 2, "empty is empty"},
      // An empty Config.ini holds no setting: the defaults, as in the game.
      {"config show {}", "kvxdata config", 1, {}, 0, "SpeakerFlip = 0"},
      {"config normalize {} out.ini", "kvxdata config", 1, {"out.ini"}, 0, ""},
  };
  for (const Row& row : rows) {
    for (const Kind& kind : kinds) {
      const std::string args = Fill(row.command, kind.input);
      const CommandResult r = RunKvxdata(args);
      EXPECT_EQ(r.exitCode, row.failCode) << args;
      EXPECT_NE(r.output.find(row.prefix + ": " + kind.input + ": " + kind.reason), std::string::npos)
          << args << ": " << r.output;
      for (const std::string& out : row.outputs) EXPECT_FALSE(fs::exists(out)) << args;
    }
    const std::string args = Fill(row.command, "empty");
    const CommandResult r = RunKvxdata(args);
    EXPECT_EQ(r.exitCode, row.emptyCode) << args;
    EXPECT_NE(r.output.find(row.emptyMessage), std::string::npos) << args << ": " << r.output;
    if (row.emptyCode != 0) {
      for (const std::string& out : row.outputs) EXPECT_FALSE(fs::exists(out)) << args;
    }
  }
  // Nothing but what the tests made is left in the directory.
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(".")) entries += e.path().filename() != "out.ini";
  EXPECT_EQ(entries, 6u);

  // The level check reads a game directory: a file there cannot be entered.
  const CommandResult level = RunKvxdata("level check empty 25");
  EXPECT_EQ(level.exitCode, 3);
  EXPECT_NE(level.output.find("kvxdata level: cannot enter empty: Not a directory"), std::string::npos)
      << level.output;
  // The level render: a directory without the game's data, then options it
  // does not know or values out of range; no picture is written.
  const CommandResult render = RunKvxdata("level render empty 25 out.tga");
  EXPECT_EQ(render.exitCode, 1);
  EXPECT_NE(render.output.find("kvxdata level: empty: not a game directory (no Datas)"), std::string::npos)
      << render.output;
  for (const char* args : {"level render . 25 out.tga --frames 0", "level render . 25 out.tga --size 10x10",
                           "level render . 25 out.tga --lighting bright", "level render . 25 out.tga --fast 1",
                           "level render . 25", "level render . 300 out.tga"}) {
    const CommandResult r = RunKvxdata(args);
    EXPECT_EQ(r.exitCode, 3) << args;
    EXPECT_NE(r.output.find("usage: kvxdata level check"), std::string::npos) << args << ": " << r.output;
  }
  EXPECT_FALSE(fs::exists("out.tga"));
}

}  // namespace
