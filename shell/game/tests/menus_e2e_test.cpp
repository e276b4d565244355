// The real KVX played through its menus by the input script, once by keys
// and once by mouse clicks on the fake platform and once by a virtual
// controller on sdl offscreen: options changed from the main menu, a new
// game, the in-game menu's Options and Resume, the in-game menu's leave to
// the main menu, and the program left from there with exit 0; the changed
// settings reach Config.ini (read back with `kvxdata config show`). Keys
// and a click pressed and let go of within one frame on the fake platform,
// and two new games in one run on sdl offscreen in each lighting mode.
//
// The scripts count presented frames, and a scripted run keeps its time in
// them on either backend: the menus present a hundred frames a second, so a
// gap of N frames is N hundredths of a second on any machine:
//  - a panel's items take 0.6 s to open, and a check box ignores a toggle
//    until then; a panel closing hands over to its parent after 0.8 s;
//  - the pointer stays where the last key or stick move put it, so a panel
//    that opens under it selects the item there (the scripts below follow
//    the demo's layout at 640 x 480).
#include "shell/game/tests/startup_screen_frames.h"
#include "tools/testing/real_backend_run.h"
#include "tools/testing/run_command.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// DirectInput codes of the keys the scripts press.
constexpr int kEscapeCode = 0x01, kEnterCode = 0x1C, kUpCode = 0xC8, kDownCode = 0xD0;
constexpr int kLetterFCode = 0x21, kLetterGCode = 0x22;
// The game's joystick range is +-72; a push past half of it moves.
constexpr int kStick = 72;

// Frames after a press that acts within the open panel.
constexpr int kStep = 30;
// After a press that opens a panel or dialog: its 0.6 s (0.5 s) of opening.
constexpr int kOpens = 90;
// After Escape or the back button: 0.8 s of closing, then the parent opens.
constexpr int kReturns = 160;
// After "New game": the menus leave (1 s), the level's loading screen, a
// little play.
constexpr int kToPlay = 340;
// After Resume: the menus leave, a little play.
constexpr int kResumed = 200;
// The main panel opens with the menus; its items take 0.6 s.
constexpr int kMainPanelOpen = kMenusFirstFrame + 60 + 10;
// Frames a scripted key, button or stick push is held: the menus read held
// inputs once a frame; the stick and the controller's buttons repeat while
// held (every 0.15 s and 0.2 s), so they are let go of sooner.
constexpr int kHeld = 3;
constexpr int kStickHeld = 1;

// The positions clicked, in pixels of the 640 x 480 screen: items are
// right-aligned, ending near 0.89 of the width.
struct Point {
  int x, y;
};
constexpr Point kMainOptions{528, 133}, kMainNewGame{522, 95}, kOptionsGameplay{522, 156};
constexpr Point kOptionsControls{522, 231}, kSlowMotionBox{559, 103}, kControlsKeys{544, 103};
constexpr Point kFireKeyBox{498, 374}, kBackButton{38, 460}, kInGameOptions{528, 133}, kInGameResume{533, 95};
constexpr Point kInGameLeave{506, 182}, kDialogYes{302, 264}, kNowhere{100, 100};

// An input script built press by press from a starting frame.
class MenuScript {
 public:
  explicit MenuScript(int frame) : frame_(frame) {}
  MenuScript& Key(int code, int gap = kStep, int held = kHeld) {
    Add(0, "keydown " + std::to_string(code));
    Add(held, "keyup " + std::to_string(code));
    frame_ += gap;
    return *this;
  }
  MenuScript& Keys(int code, int times) {
    for (int i = 0; i < times; ++i) Key(code);
    return *this;
  }
  // The pointer to a point: first pushed into the top-left corner, then
  // moved by the point's pixels.
  MenuScript& PointAt(Point p) {
    Add(0, "mouse -5000 -5000");
    Add(1, "mouse " + std::to_string(p.x) + " " + std::to_string(p.y));
    frame_ += 5;
    return *this;
  }
  MenuScript& Click(Point p, int gap, int button = 0, int held = kHeld) {
    PointAt(p);
    Add(0, "button " + std::to_string(button) + " down");
    Add(held, "button " + std::to_string(button) + " up");
    frame_ += gap;
    return *this;
  }
  MenuScript& Stick(int x, int y, int times = 1) {
    for (int i = 0; i < times; ++i) {
      Add(0, "joyaxis " + std::to_string(x) + " " + std::to_string(y));
      Add(kStickHeld, "joyaxis 0 0");
      frame_ += kStep;
    }
    return *this;
  }
  MenuScript& Button(int n, int gap = kStep) {
    Add(0, "joybutton " + std::to_string(n) + " down");
    Add(kStickHeld, "joybutton " + std::to_string(n) + " up");
    frame_ += gap;
    return *this;
  }
  MenuScript& Wait(int frames) {
    frame_ += frames;
    return *this;
  }
  // The script with a close long after the menus should have ended the
  // program: a run that needs it fails on its exit code. A run that is to
  // be closed gives a shorter time.
  std::string Text(int closeAfter = 600) const {
    return text_ + "frame=" + std::to_string(frame_ + closeAfter) + " close";
  }

 private:
  void Add(int offset, const std::string& event) {
    text_ += "frame=" + std::to_string(frame_ + offset) + " " + event + "; ";
  }
  int frame_;
  std::string text_;
};

class MenusEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("KVX_BIN");
    const char* game = std::getenv("KVX_SCRIPTED_GAME_DIR");
    ASSERT_NE(bin, nullptr);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(std::getenv("KVXDATA_BIN"), nullptr);
    ASSERT_TRUE(fs::exists(fs::path(game) / "Datas" / "Gens.gtz")) << "the demo game directory is not built: " << game;
    bin_ = bin;
    dir_ = fs::temp_directory_path() / ("kvx_menus_e2e_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    CopyGameDirectoryForARun(game, dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  CommandResult Fake(const MenuScript& script, int closeAfter = 600) {
    return RunCommand("cd '" + dir_.string() + "' && KVX_PLATFORM=fake KVX_DEBUG_STDERR=1 KVX_FAKE_SCRIPT='" +
                      script.Text(closeAfter) + "' " + ScriptedRunTimeout() + " '" + bin_ + "' 2>&1");
  }
  CommandResult Sdl(const MenuScript& script, int closeAfter = 600) {
    return RunCommand("cd '" + dir_.string() + "' && env -u KVX_PLATFORM XDG_RUNTIME_DIR='" + dir_.string() +
                      "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null KVX_NO_MESSAGEBOX=1 "
                      "KVX_DEBUG_STDERR=1 KVX_FAKE_SCRIPT='" + script.Text(closeAfter) + "' " + ScriptedRunTimeout() + " '" + bin_ +
                      "' 2>&1");
  }
  // `kvxdata config show` of the run's Config.ini.
  std::string WrittenSettings() {
    const CommandResult shown = RunKvxdata("config show '" + (dir_ / "Config.ini").string() + "'");
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    return shown.output;
  }

  void WriteSettings(const std::string& text) {
    std::FILE* f = std::fopen((dir_ / "Config.ini").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }

  std::string bin_;
  fs::path dir_;
};

// The menus' lines of a run in order: each must follow the one before.
void ExpectInOrder(const std::string& out, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing after byte " << at << ": " << line << "\n" << out;
    at = found + line.size();
  }
}

size_t Occurrences(const std::string& out, const std::string& line) {
  size_t n = 0;
  for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + line.size())) ++n;
  return n;
}

// What every path goes through: the options changed, a new game, the
// in-game menu's Options and Resume, its leave to the main menu, and the
// program left from there.
const std::vector<std::string> kOptionsThenGame = {
    "Menus built on the main panel (request 0)",
    "Menus: panel \"Options\" opened",
    "Menus: panel \"Gameplay\" opened",
    "Menus: panel \"Options\" opened",
    "Menus: panel \"Controls\" opened",
    "Menus: panel \"Keys\" opened",
    "Menus: panel \"Controls\" opened",
    "Menus: panel \"Options\" opened",
    "Menus: panel \"Quellmire\" opened",
    "Menus: a new game at difficulty 0",
    "Menus closed: ",
    "Menus built on the in-game panel (request 0)",
    "Menus: panel \"Options\" opened",
    "Menus: panel \"Quellmire\" opened",
    "Menus: back to the game",
    "Menus built on the in-game panel (request 0)",
    "Menus: dialog \"leaveIG\" opened",
    "Menus: the game left for the main panel",
    "Menus: panel \"Quellmire\" opened",
    "Menus: dialog \"leave\" opened",
    "Menus: quit",
    "frames presented, the program ends",
};

// Options, Gameplay: slow motion switched off (on by default); Sound,
// Sound output: the speakers swapped; Controls, Keys: Fire bound to F;
// Escape back to the main panel; New game; in play Escape opens the
// in-game panel: its Options, Escape back, Resume; Escape, Leave, yes:
// the main panel; Escape, yes: the program ends by itself with 0.
TEST_F(MenusEndToEnd, KeysChangeOptionsPlayAGameAndLeaveTheProgram) {
  MenuScript s(kMainPanelOpen);
  s.Key(kDownCode).Key(kEnterCode, kOpens);                        // main: Options
  s.Keys(kDownCode, 2).Key(kEnterCode, kOpens);                    // Gameplay
  s.Key(kEnterCode).Key(kEscapeCode, kReturns);                    // slow motion off; back on Gameplay
  s.Key(kDownCode).Key(kEnterCode, kOpens);                        // Sound
  s.Key(kDownCode).Key(kEnterCode, kOpens);                        // Sound output
  s.Key(kDownCode).Key(kEnterCode);                                // speakers swapped
  s.Key(kEscapeCode, kReturns).Key(kEscapeCode, kReturns);         // Options, on Display
  s.Keys(kDownCode, 3).Key(kEnterCode, kOpens);                    // Controls
  s.Key(kEnterCode, kOpens);                                       // Keys, on "Look up"
  s.Keys(kDownCode, 4).Key(kEnterCode).Key(kLetterFCode);          // Fire's box waits: F
  s.Key(kEscapeCode, kReturns).Key(kEscapeCode, kReturns).Key(kEscapeCode, kReturns);
  s.Key(kEnterCode, kToPlay);                                      // New game
  s.Key(kEscapeCode, kOpens);                                      // in-game panel
  s.Key(kDownCode).Key(kEnterCode, kOpens).Key(kEscapeCode, kReturns);  // its Options and back
  s.Key(kUpCode).Key(kEnterCode, kResumed);                        // Resume
  s.Key(kEscapeCode, kOpens).Keys(kDownCode, 2).Key(kEnterCode, kOpens);  // Leave: "leaveIG"
  s.Key(kEnterCode, kReturns);                                     // yes: the main panel
  s.Key(kEscapeCode, kOpens).Key(kEnterCode);                      // "leave", yes
  const CommandResult r = Fake(s);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ExpectInOrder(r.output, kOptionsThenGame);
  ExpectInOrder(r.output, {"Menus: panel \"Sound\" opened", "Menus: panel \"Sound output\" opened"});

  const std::string settings = WrittenSettings();
  EXPECT_NE(settings.find("SlowMotion = 0\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("SpeakerFlip = 1\n"), std::string::npos) << settings;
  // F's key number (33) with the keyboard's bit 0x1000000.
  EXPECT_NE(settings.find("Fire = 16777249\n"), std::string::npos) << settings;
}

// The same path by clicks: items, the slow-motion box, the back button,
// the dialogs' "yes", and a right click beside the main panel's items as
// Escape. The key box still waits for a key: G.
TEST_F(MenusEndToEnd, MouseClicksChangeOptionsPlayAGameAndLeaveTheProgram) {
  MenuScript s(kMainPanelOpen);
  s.Click(kMainOptions, kOpens).Click(kOptionsGameplay, kOpens);
  s.Click(kSlowMotionBox, kStep).Click(kBackButton, kReturns);
  s.Click(kOptionsControls, kOpens).Click(kControlsKeys, kOpens);
  s.Click(kFireKeyBox, kStep).Key(kLetterGCode);
  s.Click(kBackButton, kReturns).Click(kBackButton, kReturns).Click(kBackButton, kReturns);
  s.Click(kMainNewGame, kToPlay);
  s.Key(kEscapeCode, kOpens).Click(kInGameOptions, kOpens).Click(kBackButton, kReturns);
  s.Click(kInGameResume, kResumed);
  s.Key(kEscapeCode, kOpens).Click(kInGameLeave, kOpens).Click(kDialogYes, kReturns);
  s.Click(kNowhere, kOpens, 1).Click(kDialogYes, kStep);
  const CommandResult r = Fake(s);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ExpectInOrder(r.output, kOptionsThenGame);

  const std::string settings = WrittenSettings();
  EXPECT_NE(settings.find("SlowMotion = 0\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Fire = 16777250\n"), std::string::npos) << settings;
}

// The same path on sdl offscreen by a virtual controller: the stick moves
// and turns the value selectors, button 0 confirms, button 1 goes back,
// and a button pressed while Fire's box waits becomes its binding. Play
// has no controller way into the menus: Escape opens them.
TEST_F(MenusEndToEnd, AControllerChangesOptionsPlaysAGameAndLeavesTheProgram) {
  MenuScript s(kMainPanelOpen);
  s.Stick(0, kStick).Button(0, kOpens);                            // main: Options
  s.Stick(0, kStick, 2).Button(0, kOpens);                         // Gameplay
  s.Button(0).Button(1, kReturns);                                 // slow motion off; back on Gameplay
  s.Stick(0, -kStick).Button(0, kOpens);                           // Display
  s.Stick(0, kStick, 2).Stick(kStick, 0).Button(1, kReturns);      // Lighting: low; Options on Video
  s.Stick(0, -kStick).Button(0, kOpens);                           // wraps to Controls
  s.Button(0, kOpens);                                             // Keys, on "Look up"
  s.Stick(0, kStick, 4).Button(0).Button(3);                       // Fire's box waits: button 3
  s.Button(1, kReturns).Button(1, kReturns).Button(1, kReturns);
  s.Button(0, kToPlay);                                            // New game
  s.Key(kEscapeCode, kOpens);                                      // in-game panel
  s.Stick(0, kStick).Button(0, kOpens).Button(1, kReturns);       // its Options and back
  s.Stick(0, -kStick).Button(0, kResumed);                         // Resume
  s.Key(kEscapeCode, kOpens).Stick(0, kStick, 2).Button(0, kOpens);  // Leave: "leaveIG"
  s.Button(0, kReturns);                                           // yes: the main panel
  s.Button(1, kOpens).Button(0);                                   // "leave", yes
  const CommandResult r = Sdl(s);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ExpectInOrder(r.output, {"Menus: panel \"Options\" opened", "Menus: panel \"Gameplay\" opened",
                           "Menus: panel \"Options\" opened", "Menus: panel \"Display\" opened",
                           "Menus: panel \"Options\" opened", "Menus: panel \"Controls\" opened"});
  ExpectInOrder(r.output, kOptionsThenGame);

  const std::string settings = WrittenSettings();
  EXPECT_NE(settings.find("SlowMotion = 0\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Lighting = 0\n"), std::string::npos) << settings;
  // Button 3 with the joystick's bit 0x2000000.
  EXPECT_NE(settings.find("Fire = 33554435\n"), std::string::npos) << settings;
}

// Keys tapped and a button clicked within one frame (each press and its
// release in the same frame of the script) act as held ones do: Down and
// Enter open Options, a click opens Gameplay, Escape goes back.
TEST_F(MenusEndToEnd, TapsAndClicksWithinOneFrameAct) {
  constexpr int kWithinOneFrame = 0;
  MenuScript s(kMainPanelOpen);
  s.Key(kDownCode, kStep, kWithinOneFrame).Key(kEnterCode, kOpens, kWithinOneFrame);
  s.Click(kOptionsGameplay, kOpens, 0, kWithinOneFrame);
  s.Key(kEscapeCode, kReturns, kWithinOneFrame);
  const CommandResult r = Fake(s, 0);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ExpectInOrder(r.output, {"Menus built on the main panel (request 0)", "Menus: panel \"Options\" opened",
                           "Menus: panel \"Gameplay\" opened", "Menus: panel \"Options\" opened"});
}

// Two new games in one run on sdl offscreen in each lighting mode: the
// first level is left for the main panel and the second is loaded behind
// its loading screen, which draws right after the first level's textures
// (with HIGH its lightmaps, bound to the second stage) were released. The
// demo directory without the level's movie keeps the runs short.
TEST_F(MenusEndToEnd, TwoNewGamesInOneRunInEachLightingMode) {
  const char* smallGame = std::getenv("KVX_GAME_DIR");
  ASSERT_NE(smallGame, nullptr);
  fs::remove_all(dir_);
  fs::copy(smallGame, dir_, fs::copy_options::recursive);
  // From "New game" to the level's first frame: the menus' closing and the
  // loading screen (at most the fake platform's frames); then a little play.
  constexpr int kFirstFrame = kStartupScreenFrames - kNewGameKeyFrame;
  constexpr int kPlayed = kFirstFrame + 30;
  for (const char* settings : {"", "[DETAILS]\nLighting = LOW\n"}) {
    SCOPED_TRACE(*settings ? "lighting LOW" : "lighting HIGH (no Config.ini)");
    fs::remove(dir_ / "Config.ini");
    fs::remove(dir_ / "KVXSemaphore.lock");
    if (*settings) WriteSettings(settings);
    MenuScript s(kNewGameKeyFrame);
    s.Key(kEnterCode, kPlayed);                                      // New game
    s.Key(kEscapeCode, kOpens).Click(kInGameLeave, kOpens);          // in-game panel: Leave
    s.Click(kDialogYes, kReturns);                                   // yes: the main panel
    s.Click(kMainNewGame, 0);                                        // New game again
    const CommandResult r = Sdl(s, kPlayed);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ExpectInOrder(r.output, {"Menus: a new game at difficulty 0", "Level 25: first frame presented",
                             "Menus: the game left for the main panel", "Menus: a new game at difficulty 0",
                             "Loading screen: ", "Level 25: first frame presented"});
    EXPECT_EQ(Occurrences(r.output, "Level 25: first frame presented"), 2u) << r.output;
    EXPECT_NE(WrittenSettings().find(*settings ? "Lighting = 0\n" : "Lighting = 1\n"), std::string::npos);
  }
}

}  // namespace
