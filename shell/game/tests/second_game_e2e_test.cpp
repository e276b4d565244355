// The real KVX on sdl offscreen, played by the input script through a
// second game as a player meets it: a new game of the scripted demo level,
// the hero killed by the sentry, the in-game menu's leave to the main menu,
// and a new game from there. The second game starts as the first did: the
// level's main camera behind the standing hero, bound for the same place;
// the voiced subtitle drawn at the bottom centre; the sentry placed where
// its script puts it. The run's debug lines tell it. The demo directory is
// a copy whose sentry kills with its first round (its attack's hit value
// raised in the copy's Sentry.GEN), so the hero dies within seconds.
#include "shell/game/tests/startup_screen_frames.h"
#include "tools/testing/real_backend_run.h"
#include "tools/testing/run_command.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Names of this file only (the test program compiles files together).
namespace second_game_e2e {

namespace fs = std::filesystem;

// DirectInput codes of the keys the script presses.
constexpr int kSecondGameEscape = 0x01, kSecondGameEnter = 0x1C, kSecondGameDown = 0xD0;
// Frames a key is held, and the gaps after a press (the menus' panels take
// 0.6 s to open and 0.8 s to hand over to their parent; see
// menus_e2e_test.cpp).
constexpr int kSecondGameHeld = 3, kSecondGameStep = 30, kSecondGameOpens = 90, kSecondGameReturns = 160;
// From the new game's key to its first frame: the menus' closing, the
// loading screen and the 29 pictures the level movie's player shows.
constexpr int kToFirstFrame = kStartupScreenFrames - kNewGameKeyFrame + 29;
// The sentry's first round comes some 4 s of game time into the game. A
// scripted run's clock moves 5 ms a presented frame, so 900 frames hold
// 4.5 s of it, and the death, on any machine.
constexpr int kUntilDead = 900;
// The second game plays on a little after its first frame: its subtitle and
// its sentry come a few frames in.
constexpr int kSecondGamePlayed = 240;

// The sentry's attack as the demo defines it, and the copy's deadly one.
constexpr const char* kSentryAttack = "ATK_HIT : 10\n";
constexpr const char* kDeadlySentryAttack = "ATK_HIT : 1000\n";

// The input script, press by press from a starting frame.
class SecondGameScript {
 public:
  explicit SecondGameScript(int frame) : frame_(frame) {}
  SecondGameScript& Key(int code, int gap = kSecondGameStep) {
    text_ += "frame=" + std::to_string(frame_) + " keydown " + std::to_string(code) + "; ";
    text_ += "frame=" + std::to_string(frame_ + kSecondGameHeld) + " keyup " + std::to_string(code) + "; ";
    frame_ += gap;
    return *this;
  }
  SecondGameScript& Wait(int frames) {
    frame_ += frames;
    return *this;
  }
  std::string Text() const { return NewGameScriptStep() + "; " + text_ + "frame=" + std::to_string(frame_) + " close"; }

 private:
  int frame_;
  std::string text_;
};

// The lines of one game: from its "a new game" line to the next one.
std::vector<std::string> GamesOf(const std::string& output) {
  const std::string start = "Menus: a new game at difficulty 0";
  std::vector<std::string> games;
  for (size_t at = output.find(start); at != std::string::npos;) {
    const size_t next = output.find(start, at + start.size());
    games.push_back(output.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return games;
}

// The first line of `game` after its first frame that holds `part`; empty
// when there is none.
std::string LineWith(const std::string& game, const std::string& part) {
  const size_t from = game.find("Level 25: first frame presented");
  if (from == std::string::npos) return "";
  std::istringstream lines(game.substr(from));
  for (std::string line; std::getline(lines, line);)
    if (line.find(part) != std::string::npos) return line;
  return "";
}

struct CameraBound {
  int camera = -1;
  int to[3] = {0, 0, 0}, lookingAt[3] = {0, 0, 0};
};

// "Main camera C bound for (x, y, z) looking at (x, y, z)".
CameraBound CameraBoundIn(const std::string& game) {
  CameraBound c;
  std::sscanf(LineWith(game, " bound for ").c_str(), "Main camera %d bound for (%d, %d, %d) looking at (%d, %d, %d)",
              &c.camera, &c.to[0], &c.to[1], &c.to[2], &c.lookingAt[0], &c.lookingAt[1], &c.lookingAt[2]);
  return c;
}

constexpr const char* kSubtitleDrawn = "Text 1700102 drawn in slot ";

struct SubtitleRows {
  int slot = -1, lines = 0, left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
};

// "Text 1700102 drawn in slot N: L line(s) from (l, t) to (r, b) of W x H".
SubtitleRows SubtitleIn(const std::string& game) {
  SubtitleRows s;
  std::sscanf(LineWith(game, kSubtitleDrawn).c_str(),
              "Text 1700102 drawn in slot %d: %d line(s) from (%d, %d) to (%d, %d) of %d x %d", &s.slot, &s.lines,
              &s.left, &s.top, &s.right, &s.bottom, &s.width, &s.height);
  return s;
}

class SecondGameEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("KVX_BIN");
    const char* game = std::getenv("KVX_SCRIPTED_GAME_DIR");
    ASSERT_NE(bin, nullptr);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(std::getenv("KVXDATA_BIN"), nullptr);
    ASSERT_TRUE(fs::exists(fs::path(game) / "Datas" / "Gens.gtz")) << "the demo game directory is not built: " << game;
    bin_ = bin;
    dir_ = fs::temp_directory_path() / ("kvx_second_game_e2e_" + std::to_string(::getpid()));
    CopyGameDirectoryForARun(game, dir_);
    MakeTheSentryDeadly();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The copy's definitions unpacked, the sentry's attack raised, packed again.
  void MakeTheSentryDeadly() {
    const fs::path gens = dir_ / "Datas" / "Gens.gtz", unpacked = dir_ / "gens";
    const CommandResult extracted = RunKvxdata("archive extract '" + gens.string() + "' '" + unpacked.string() + "'");
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
    const fs::path sentry = unpacked / "DATAS" / "GENs" / "Sentry.GEN";
    std::string text = ReadFileContents(sentry.string());
    const size_t at = text.find(kSentryAttack);
    ASSERT_NE(at, std::string::npos) << "the demo sentry's attack changed:\n" << text;
    text.replace(at, std::string(kSentryAttack).size(), kDeadlySentryAttack);
    std::ofstream(sentry, std::ios::binary) << text;
    const CommandResult packed = RunKvxdata("archive pack '" + unpacked.string() + "' '" + gens.string() + "'");
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
    fs::remove_all(unpacked);
  }

  CommandResult Sdl(const SecondGameScript& script) {
    return RunCommand("cd '" + dir_.string() + "' && env -u KVX_PLATFORM XDG_RUNTIME_DIR='" + dir_.string() +
                      "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null KVX_NO_MESSAGEBOX=1 "
                      "KVX_DEBUG_STDERR=1 KVX_FAKE_SCRIPT='" + script.Text() + "' " + ScriptedRunTimeout() + " '" + bin_ + "' 2>&1");
  }

  std::string bin_;
  fs::path dir_;
};

// New game; the sentry kills the hero; Escape, Down, Down, Return (leave for
// the main menu), Return (yes); Down, Return (New game).
TEST_F(SecondGameEndToEnd, AfterTheHerosDeathTheNextGameStartsAsTheFirstDid) {
  SecondGameScript s(kNewGameKeyUpFrame + kToFirstFrame + kUntilDead);
  s.Key(kSecondGameEscape, kSecondGameOpens);                                         // the in-game panel
  s.Key(kSecondGameDown).Key(kSecondGameDown).Key(kSecondGameEnter, kSecondGameOpens);  // Leave: "leaveIG"
  s.Key(kSecondGameEnter, kSecondGameReturns);                                        // yes: the main panel
  s.Key(kSecondGameDown).Key(kSecondGameEnter, kToFirstFrame + kSecondGamePlayed);     // New game
  const CommandResult r = Sdl(s);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> games = GamesOf(r.output);
  ASSERT_EQ(games.size(), 2u) << r.output;
  // The first game ended with the hero's death, then was left.
  const std::string& first = games[0];
  const size_t died = first.find("Hero plays A_DEADING");
  ASSERT_NE(died, std::string::npos) << "the hero never died:\n" << r.output;
  EXPECT_LT(died, first.find("Menus: the game left for the main panel")) << r.output;

  for (size_t g = 0; g < games.size(); ++g) {
    SCOPED_TRACE(g == 0 ? "the first game" : "the second game");
    const std::string& game = games[g];
    ASSERT_NE(game.find("Level 25: first frame presented"), std::string::npos) << r.output;
    // The level's main camera, the chase camera behind the hero, bound for
    // a point behind and above his head and looking at it.
    const CameraBound camera = CameraBoundIn(game);
    EXPECT_EQ(camera.camera, 1) << game;
    EXPECT_LT(camera.to[1], -100) << "not above his head:\n" << game;
    EXPECT_LT(camera.lookingAt[1], -60) << "not at his head:\n" << game;
    // The voiced subtitle centred one line above the bottom, whole.
    const SubtitleRows subtitle = SubtitleIn(game);
    ASSERT_GT(subtitle.width, 0) << "no subtitle drawn:\n" << game;
    EXPECT_NEAR((subtitle.left + subtitle.right) / 2, subtitle.width / 2, 1) << game;
    EXPECT_GE(subtitle.left, 0) << game;
    EXPECT_GT(subtitle.top, subtitle.height * 4 / 5) << game;
    EXPECT_LE(subtitle.bottom, subtitle.height) << game;
    // The sentry where its script places it.
    EXPECT_EQ(LineWith(game, "Script Sentry: sentry_01 placed at "),
              "Script Sentry: sentry_01 placed at (-1340, 0, -2300)")
        << game;
  }
  // The same camera bound and subtitle rows in both games.
  const CameraBound firstCamera = CameraBoundIn(games[0]), secondCamera = CameraBoundIn(games[1]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(secondCamera.to[i], firstCamera.to[i], 2) << i;
    EXPECT_NEAR(secondCamera.lookingAt[i], firstCamera.lookingAt[i], 2) << i;
  }
  EXPECT_EQ(LineWith(games[1], kSubtitleDrawn), LineWith(games[0], kSubtitleDrawn));
}

}  // namespace second_game_e2e
