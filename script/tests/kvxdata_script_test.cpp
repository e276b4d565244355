// `kvxdata script`: the demo level's sources built, dumped and built again
// to the same bytes; the check of the demo data and of damaged levels; the
// build's errors.
#include "script/script_files.h"

#include "tools/testing/run_command.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The arguments are one string, so a caller puts a path that may hold spaces in single quotes, as
// the tests do for the demo sources and the game directory.
CommandResult Script(const std::string& args) { return RunKvxdata("script " + args); }

// An unset KVX_SOURCE_DIR gives an empty path, because a std::string must not be made from a null
// pointer.
std::string DemoSources() {
  const char* source = std::getenv("KVX_SOURCE_DIR");
  return source ? std::string(source) + "/demo/level25/scripts" : "";
}

// A level 9 with this Main, built into DATAS/Level9 of the directory.
void BuildLevel9(const TempGameDir& dir, const std::string& main) {
  dir.Write("src/lists.txt", std::string_view("level 9\n[scripts]\nMain\n[characters]\nguard\n[vars]\nn\n"));
  dir.Write("src/Main.kvs", main);
  CommandResult build = Script("build src DATAS/Level9");
  // An ASSERT in a helper leaves only the helper. The calling test goes on after a failed build.
  ASSERT_EQ(build.exitCode, 0) << build.output;
}

}  // namespace

TEST(KvxdataScript, TheDemoSourcesDumpedAndBuiltAgainGiveTheSameBytes) {
  TempGameDir dir;
  CommandResult build = Script("build '" + DemoSources() + "' out");
  ASSERT_EQ(build.exitCode, 0) << build.output;
  std::vector<std::string> files;
  // The names from the first build drive the comparison at the end, so each file in out needs a
  // counterpart of the same name in out2.
  for (const auto& e : fs::directory_iterator("out")) files.push_back(e.path().filename().string());
  EXPECT_EQ(files.size(), 21u);  // fourteen lists, the .cfg, Main.dio and the five scripts Main starts
  ASSERT_TRUE(fs::exists("out/Level25ScriptIndex.lst"));
  ASSERT_TRUE(fs::exists("out/Level25VarsIndex.dbg"));

  // The compiled script refers to names by their index. The lists in out turn these back into the
  // quoted names looked for below.
  CommandResult main = Script("dump out/Main.dio --lists out");
  ASSERT_EQ(main.exitCode, 0) << main.output;
  EXPECT_NE(main.output.find("start \"Sentry\""), std::string::npos) << main.output;
  EXPECT_NE(main.output.find("in_room \"r3\""), std::string::npos) << main.output;
  EXPECT_NE(main.output.find("start \"Blur\""), std::string::npos) << main.output;
  EXPECT_NE(main.output.find("start \"Lights\""), std::string::npos) << main.output;
  for (const char* name : {"Sentry", "Blur", "Alarms", "Lights", "Phantom"}) {
    CommandResult script = Script(std::string("dump out/") + name + ".dio --lists out");
    // The exit code is checked before the output is written, or an error message would become the
    // source of the second build.
    ASSERT_EQ(script.exitCode, 0) << script.output;
    dir.Write(std::string("again/") + name + ".kvs", script.output);
  }
  // Dumping the .cfg gives the text of a lists.txt. The order of names has to survive, since the
  // scripts' operands are positions in these lists.
  CommandResult lists = Script("dump out/Level25.cfg --lists out");
  ASSERT_EQ(lists.exitCode, 0) << lists.output;
  dir.Write("again/Main.kvs", main.output);
  dir.Write("again/lists.txt", lists.output);
  ASSERT_EQ(Script("build again out2").exitCode, 0);
  for (const std::string& f : files) EXPECT_EQ(ReadFileBytes("out2/" + f), ReadFileBytes("out/" + f)) << f;

  CommandResult zones = Script("dump out/Level25ZoneIndex.lst");
  // The whole output is compared here, so a list dump prints the names one to a line and nothing
  // else.
  EXPECT_EQ(zones.output, "R1\nR2\nR3\n");
}

TEST(KvxdataScript, TheDemoLevelsScriptsCheckAsTheGameLoadsThem) {
  const char* game = std::getenv("KVX_GAME_DIR");
  // The path is joined into a std::string below, which needs a pointer that is not null.
  ASSERT_NE(game, nullptr);
  CommandResult check = Script(std::string("check '") + game + "' 25");
  ASSERT_EQ(check.exitCode, 0) << check.output;
  EXPECT_NE(check.output.find("Level25: 1 scripts"), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("zones 3"), std::string::npos) << check.output;
}

TEST(KvxdataScript, CheckStopsWithTheGamesMessage) {
  TempGameDir dir;
  BuildLevel9(dir, "wait 1\nend\n");
  // The undamaged level passes first, so each failure below comes from the one change made before
  // it.
  EXPECT_EQ(Script("check . 9").exitCode, 0);
  // A list that the .cfg counts otherwise.
  dir.Write("DATAS/Level9/Level9CharacterIndex.lst", WriteIndexList({"guard", "spare"}));
  // The .cfg still counts one character, guard, while the list file now holds two names.
  CommandResult counts = Script("check . 9");
  EXPECT_EQ(counts.exitCode, 1);
  EXPECT_NE(counts.output.find("Number of characters loaded differs"), std::string::npos) << counts.output;
  // A script that jumps out of its code and one that ends mid-instruction.
  BuildLevel9(dir, "wait 1\njump 40\n");
  CommandResult jump = Script("check . 9");
  EXPECT_EQ(jump.exitCode, 1);
  // The word given is where the failing instruction starts: "wait 1" takes words 0 to 2 (opcode,
  // tag, value), so the jump is at word 3.
  EXPECT_NE(jump.output.find("Script Main stopped at word 3: jump outside the code"), std::string::npos)
      << jump.output;
  // Opcode 64 with tag 10 still needs its value. The error names word 0, the start of the
  // instruction, not the place where the words ran out.
  dir.Write("DATAS/Level9/Main.dio", WriteDioCode({64, 10}));
  EXPECT_NE(Script("check . 9").output.find("Script Main stopped at word 0: read past the end"), std::string::npos);
  // The first two bytes claim 9 code words, which is 36 bytes, and a single byte follows.
  dir.Write("DATAS/Level9/Main.dio", std::vector<uint8_t>{9, 0, 1});
  EXPECT_NE(Script("check . 9").output.find("Damaged file DATAS\\Level9\\Main.dio"), std::string::npos);
  // The list still names Main, so a missing file gives the open error and not the damage error.
  fs::remove("DATAS/Level9/Main.dio");
  EXPECT_NE(Script("check . 9").output.find("Unable to open the dio file DATAS\\Level9\\Main.dio"),
            std::string::npos);
}

TEST(KvxdataScript, BuildErrorsNameTheFileAndLine) {
  TempGameDir dir;
  dir.Write("a/lists.txt", std::string_view("level 9\n[scripts]\nMain\n"));
  dir.Write("a/Main.kvs", std::string_view("wait 1\nfly\n"));
  CommandResult bad = Script("build a out");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.output.find("Main.kvs: line 2: unknown instruction fly"), std::string::npos) << bad.output;
  // Main.kvs is made valid first, so that the unlisted Extra.kvs is what stops the build.
  dir.Write("a/Main.kvs", std::string_view("end\n"));
  dir.Write("a/Extra.kvs", std::string_view("end\n"));
  EXPECT_NE(Script("build a out").output.find("Extra.kvs: the script is not in the [scripts] list"),
            std::string::npos);
  // A script's name becomes the name of its .kvs and .dio files, so one that holds a path is
  // refused even in quotes.
  dir.Write("b/lists.txt", std::string_view("level 9\n[scripts]\n\"../Main\"\n"));
  EXPECT_NE(Script("build b out").output.find("script \"../Main\" cannot name a file"), std::string::npos);
  // The reverse of Extra.kvs: a name in the list with no source beside it.
  dir.Write("c/lists.txt", std::string_view("level 9\n[scripts]\nMain\n"));
  EXPECT_NE(Script("build c out").output.find("Main.kvs: cannot be opened"), std::string::npos);
  // Exit code 3 is for a command line that cannot be understood, here an unknown command and a
  // level that is no number. Errors in the data give 1.
  EXPECT_EQ(Script("frobnicate").exitCode, 3);
  EXPECT_EQ(Script("check . x").exitCode, 3);
}

// The once flags a build writes are those the level loader takes: a flag
// past them (-1 would make the default count wrap to 0) is refused with its
// line, and so is a count over them; flags within them build, and the level
// then checks as the game loads it.
TEST(KvxdataScript, BuildRefusesOnceFlagsTheLevelLoaderWouldRefuse) {
  TempGameDir dir;
  struct Case {
    const char* setting;  // a line of lists.txt
    const char* main;
    const char* reason;  // empty: builds and checks
  } cases[] = {
      {"", "end\nonce -1 @a $n == 1\na:\nend\n", "Main.kvs: line 2: once flag -1 outside 0..1048575"},
      {"", "once 2147483647 @a $n == 1\na:\nend\n", "Main.kvs: line 1: once flag 2147483647 outside 0..1048575"},
      {"", "once_zone 1048576 @a #0\na:\nend\n", "Main.kvs: line 1: once flag 1048576 outside 0..1048575"},
      {"", "wait 1\nwords 82 4294967295 67 1 0\nend\n", "Main.kvs: line 2: once flag -1 outside"},
      {"once_flags 4\n", "once 2147483647 @a $n == 1\na:\nend\n", "line 1: once flag 2147483647 outside"},
      {"once_flags 1048577\n", "end\n", "lists.txt: line 2: a level has at most 1048576 once flags"},
      {"", "once 1048575 @a $n == 1\na:\nend\n", ""},
      {"once_flags 1048576\n", "once_zone 3 @a #0\na:\nend\n", ""},
  };
  // Flags count from 0, so 1048575 is the last one and a count of 1048576 still builds, while
  // 1048577 does not. A raw word of 4294967295 is reported as -1, its signed value.
  for (const Case& c : cases) {
    fs::remove_all("out");
    dir.Write("src/lists.txt", "level 9\n" + std::string(c.setting) + "[scripts]\nMain\n[vars]\nn\n[zones]\nR1\n");
    dir.Write("src/Main.kvs", std::string_view(c.main));
    CommandResult build = Script("build src DATAS/Level9");
    if (*c.reason != '\0') {
      EXPECT_EQ(build.exitCode, 1) << c.main;
      EXPECT_NE(build.output.find(c.reason), std::string::npos) << c.main << ": " << build.output;
      // A refused build must leave no .cfg behind. This holds as a test only because no earlier
      // case has left a DATAS directory.
      EXPECT_FALSE(fs::exists("DATAS/Level9/Level9.cfg")) << c.main;
      continue;
    }
    ASSERT_EQ(build.exitCode, 0) << c.main << ": " << build.output;
    CommandResult check = Script("check . 9");
    EXPECT_EQ(check.exitCode, 0) << c.main << ": " << check.output;
    // Removes the built level, so that a later refused case would not find this case's .cfg.
    fs::remove_all("DATAS");
  }
}
