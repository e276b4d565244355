// The real KVX binary on the fake platform in a copy of the demo game
// directory: it starts, reaches the game frame task, runs a number of frames
// and shuts down; a second instance leaves at once; a missing archive ends
// in the "Error" box; scripted keys run and turn the hero through his
// animations; the demo level's script ends the level; the scripted level
// is won by keys alone.
#include "tools/testing/real_backend_run.h"
#include "shell/game/tests/startup_screen_frames.h"
#include "tools/testing/run_command.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

using RunResult = CommandResult;

std::string ReadFile(const fs::path& p) { return ReadFileContents(p.string()); }

// The count of "Frames presented: N" that the game writes at shutdown; -1
// when absent.
int PresentedFrames(const std::string& output) {
  const std::string key = "Frames presented: ";
  size_t at = output.find(key);
  return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + key.size());
}

class GameEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("KVX_BIN");
    const char* game = std::getenv("KVX_GAME_DIR");
    ASSERT_NE(bin, nullptr);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(fs::exists(fs::path(game) / "Datas" / "Gens.gtz"))
        << "the demo game directory is not built: " << game;
    bin_ = bin;
    dir_ = fs::temp_directory_path() /
           ("kvx_game_e2e_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    CopyGameDirectoryForARun(game, dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The run's directory becomes a copy of the demo directory whose level is
  // played by its full scripts.
  void UseTheScriptedLevel() {
    const char* scripted = std::getenv("KVX_SCRIPTED_GAME_DIR");
    ASSERT_NE(scripted, nullptr);
    CopyGameDirectoryForARun(scripted, dir_);
  }

  // Runs KVX in the game directory with extra environment settings; the
  // run is ended after `limitSeconds` if it has not ended by itself. The
  // input script's frame numbers count from the end of the start-up's
  // screens.
  RunResult Kvx(const std::string& environment, int limitSeconds = kScriptedRunLimitSeconds) {
    std::string command = "cd '" + dir_.string() + "' && KVX_PLATFORM=fake " + AfterStartupScreens(environment) +
                          " timeout " + std::to_string(limitSeconds) + " '" + bin_ + "' 2>&1";
    return RunCommand(command);
  }

  std::string bin_;
  fs::path dir_;
};

TEST_F(GameEndToEnd, StartsPlaysFramesAndShutsDownWhenTheWindowCloses) {
  // The script's frame 200 after the start-up's screens comes through
  // start-up, the loading screens, the logo movie and the logo screen (whose
  // frames it counts too), the main menu where Enter takes "New game", the
  // menus' closing, the new game and the game frames.
  RunResult r = Kvx("KVX_DEBUG_STDERR=1 KVX_FAKE_SCRIPT='frame=200 close'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The demo level loaded with the hero at the start position, and the
  // frames ran up to the close.
  EXPECT_NE(r.output.find("Level 25 loaded: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("hero at (-1542, 0, -2303)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Movie .\\Datas\\Videos\\Zirk.qev ended: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Menus built on the main panel (request 0)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Menus: a new game at difficulty 0"), std::string::npos) << r.output;
  EXPECT_EQ(PresentedFrames(r.output) + ScreenFramesPresented(r.output), 200 + kStartupScreenFrames) << r.output;
  std::string config = ReadFile(dir_ / "Config.ini");
  EXPECT_NE(config.find("[SOUND]\r\n"), std::string::npos);
  EXPECT_NE(config.find("Language = Us\r\n"), std::string::npos);
}

TEST_F(GameEndToEnd, ASecondInstanceLeavesAtOnce) {
  pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    if (chdir(dir_.c_str()) != 0) _exit(99);
    setenv("KVX_PLATFORM", "fake", 1);
    execl(bin_.c_str(), bin_.c_str(), static_cast<char*>(nullptr));
    _exit(98);
  }
  // Wait until the first instance holds its lock, as the system's table of
  // file locks shows it (looking does not take it); a slow machine may take
  // a while to get there, a minute only a fault.
  const auto held = [&] {
    struct stat file {};
    if (::stat((dir_ / "KVXSemaphore.lock").c_str(), &file) != 0) return false;
    std::ifstream locks("/proc/locks");
    const std::string owner = " " + std::to_string(first) + " ";
    const std::string inode = ":" + std::to_string(file.st_ino) + " ";
    for (std::string line; std::getline(locks, line);)
      if (line.find(owner) != std::string::npos && line.find(inode) != std::string::npos) return true;
    return false;
  };
  for (int i = 0; i < 3000 && !held(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!held()) {
    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);
    FAIL() << "the first instance never took the lock";
  }

  // A second instance that waited would be ended by the time limit (exit
  // 124), not leave with 0.
  RunResult second = Kvx("", 30);
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.output, "");

  // The first instance is still running, unaffected.
  int status = 0;
  EXPECT_EQ(waitpid(first, &status, WNOHANG), 0);
  kill(first, SIGTERM);
  waitpid(first, &status, 0);
  EXPECT_FALSE(fs::exists(dir_ / "Config.ini"));  // the second one wrote nothing
}

// The game on its real backend (SDL, OpenGL and OpenAL, headless): it plays
// the demo level, presents frames, and ends cleanly on SIGTERM, which SDL
// turns into a quit event. `alsoftDrivers` chooses OpenAL's output.
std::string RunOnTheRealBackend(const std::string& bin, const fs::path& dir, const char* alsoftDrivers) {
  return RunGameOnTheRealBackend(bin, dir.string(),
                                 {{"ALSOFT_DRIVERS", alsoftDrivers}, {"KVX_FAKE_SCRIPT", NewGameScriptStep()}},
                                 "first frame presented");
}

TEST_F(GameEndToEnd, PlaysTheDemoLevelOnTheRealBackend) {
  const std::string output = RunOnTheRealBackend(bin_, dir_, "null");
  EXPECT_NE(output.find("[exit 0]"), std::string::npos) << output;
  EXPECT_EQ(output.find("[the game ended by itself]"), std::string::npos) << output;
  EXPECT_NE(output.find("Level 25 loaded: "), std::string::npos) << output;
  EXPECT_NE(output.find("Level 25: first frame presented"), std::string::npos) << output;
  EXPECT_GE(PresentedFrames(output), 1) << output;
  EXPECT_EQ(output.find("No sound device"), std::string::npos) << output;
  // The logo movie played with its sound through SDL's audio device (start
  // status 0: the wave output opened) to its end: the player decoded and
  // showed the frames its sound paced, and a scripted run presents every
  // one of them.
  EXPECT_NE(output.find("Movie .\\Datas\\Videos\\Zirk.qev: 320x240, 24 frames, mono at 22050 Hz (start status 0)"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("Movie .\\Datas\\Videos\\Zirk.qev ended: 23 frames presented, 23 shown by the player"),
            std::string::npos)
      << output;
}

// With no audio output OpenAL opens no device: the game runs without sound.
TEST_F(GameEndToEnd, RunsSilentWithoutAnAudioDevice) {
  const std::string output = RunOnTheRealBackend(bin_, dir_, "no-such-driver");
  EXPECT_NE(output.find("[exit 0]"), std::string::npos) << output;
  EXPECT_EQ(output.find("[the game ended by itself]"), std::string::npos) << output;
  EXPECT_NE(output.find("No sound device: the game runs without sound"), std::string::npos) << output;
  EXPECT_NE(output.find("Level 25: first frame presented"), std::string::npos) << output;
}

// The fake mixer's call log: the logo screen's two jingles come from the
// demo's "Sound" archive and play in 2D.
TEST_F(GameEndToEnd, PlaysTheLogoJinglesFromTheSoundArchive) {
  const fs::path log = dir_ / "sound.log";
  RunResult r = Kvx("KVX_FAKE_SOUND_LOG='" + log.string() + "' KVX_FAKE_SCRIPT='frame=30 close'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string calls = ReadFile(log);
  const size_t trevix = calls.find("Play 0 datas/sound/menus/Trevix.wav count=1");
  const size_t speaker = calls.find("Play 1 datas/sound/menus/Speaker_0102.wav count=1");
  EXPECT_NE(trevix, std::string::npos) << calls;
  EXPECT_NE(speaker, std::string::npos) << calls;
  EXPECT_LT(trevix, speaker);
  EXPECT_NE(calls.find("SetPolarPosition 0 0 0 0"), std::string::npos) << calls;
  EXPECT_NE(calls.rfind("CloseSession"), std::string::npos) << calls;  // shut down at exit
}

TEST_F(GameEndToEnd, AMissingArchiveEndsInTheErrorBox) {
  fs::remove(dir_ / "Datas" / "Gens.gtz");
  RunResult r = Kvx("KVX_FAKE_SCRIPT='frame=50 close'");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("[Error] "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Gens.gtz"), std::string::npos) << r.output;
}

// Settings that cannot be saved at exit (Config.ini or its directory
// read-only) are told to the player in the "Error" box with the file and the
// reason, the run ends as failed, and the old file stays as it was; a
// read-only Config.ini that already holds the settings needs no writing.
// The close comes during the start-up's loading screen. Root writes
// whatever the permissions, so there the game runs as the user "nobody".
TEST_F(GameEndToEnd, SettingsThatCannotBeSavedAreToldInTheErrorBox) {
  const fs::path lockDir = dir_ / "lock";
  fs::create_directories(lockDir);
  fs::permissions(lockDir, fs::perms::all);
  const std::string asPlayer = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  auto run = [&] {
    return RunCommand("cd '" + dir_.string() + "' && KVX_PLATFORM=fake KVX_FAKE_LOCK_DIR='" + lockDir.string() +
                      "' KVX_FAKE_SCRIPT='frame=30 close' timeout 60 " + asPlayer + "'" + bin_ + "' 2>&1");
  };
  const fs::path config = dir_ / "Config.ini";
  fs::permissions(dir_, fs::perms::all);
  RunResult first = run();
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::string saved = ReadFile(config);
  ASSERT_NE(saved.find("[SOUND]"), std::string::npos);

  constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  const std::string changed = "[CONTROLS]\r\nForwardMove = 16777325\r\n";  // every other setting to write
  struct Case {
    const char* name;
    std::string old;
    fs::perms file, directory;
    const char* error;  // nullptr: a clean exit
  } cases[] = {
      {"read-only Config.ini", changed, kReadOnly, fs::perms::all, "cannot replace Config.ini: Permission denied"},
      {"read-only directory", changed, fs::perms::all, kReadOnly,
       "cannot create a temporary file for Config.ini: Permission denied"},
      {"read-only Config.ini holding the settings", saved, kReadOnly, fs::perms::all, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(config, std::ios::binary | std::ios::trunc) << c.old;
    fs::permissions(config, c.file);
    fs::permissions(dir_, c.directory);
    RunResult r = run();
    fs::permissions(dir_, fs::perms::all);
    if (c.error) {
      EXPECT_EQ(r.exitCode, 1) << r.output;
      EXPECT_NE(r.output.find(std::string("[Error] The settings could not be saved: ") + c.error), std::string::npos)
          << r.output;
    } else {
      EXPECT_EQ(r.exitCode, 0) << r.output;
      EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;
    }
    EXPECT_EQ(ReadFile(config), c.old);
  }
}

// Escape (key 1) reaches the game through the window task's input dispatch:
// the frame task hands over to the menus on their in-game panel, and the run
// ends cleanly at the close, which comes while the menus are shown.
TEST_F(GameEndToEnd, AScriptedEscapeAndCloseEndTheRunCleanly) {
  RunResult r = Kvx("KVX_DEBUG_STDERR=1 KVX_FAKE_SCRIPT='frame=20 key 1; frame=120 close'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir_ / "Config.ini"));
  size_t newGame = r.output.find("Menus: a new game");
  size_t inGame = r.output.find("Menus built on the in-game panel (request 0)");
  EXPECT_NE(newGame, std::string::npos) << r.output;
  EXPECT_NE(inGame, std::string::npos) << r.output;
  EXPECT_LT(newGame, inGame);
}

// One "Hero plays NAME at (x, y, z) facing N" line of the debug output.
struct HeroAction {
  std::string name;
  float x = 0, y = 0, z = 0;
  int facing = 0;
};

// The hero's actions once the new game has placed him, standing, at the
// level's start. A key already held then (the input script counts the
// start-up's frames too, and a busy machine presents fewer of the logo
// movie's) starts his first move before the level's first frame is shown,
// so the actions are taken from the new game on, not from that frame.
std::vector<HeroAction> HeroActions(const std::string& output) {
  std::vector<HeroAction> actions;
  std::istringstream lines(output.substr(std::min(output.size(), output.find("Menus: a new game"))));
  std::string line;
  while (std::getline(lines, line)) {
    char name[40] = {};
    HeroAction a;
    if (std::sscanf(line.c_str(), "Hero plays %39s at (%f, %f, %f) facing %d", name, &a.x, &a.y, &a.z, &a.facing) ==
        5) {
      a.name = name;
      actions.push_back(a);
    }
  }
  if (!actions.empty()) actions.erase(actions.begin());  // standing at the level's start
  return actions;
}

float Distance2D(const HeroAction& a, const HeroAction& b) { return std::hypot(b.x - a.x, b.z - a.z); }

// Up (0xC8) runs the hero forward, left (0xCB) turns him. Let go in the
// middle of its stride, the run is cut short into its left end step, which
// hands over to standing; the turn ends into standing; nothing holds him
// between the moves.
TEST_F(GameEndToEnd, TheHeroRunsStopsAndTurnsThroughHisAnimations) {
  RunResult r = Kvx(
      "KVX_DEBUG_STDERR=1 KVX_FAKE_SCRIPT='frame=10 keydown 0xC8; frame=110 keyup 0xC8; frame=400 keydown 0xCB; "
      "frame=560 keyup 0xCB; frame=800 keydown 0xC8; frame=900 keyup 0xC8; frame=1200 close'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::vector<HeroAction> actions = HeroActions(r.output);
  std::vector<std::string> names;
  for (const HeroAction& a : actions) names.push_back(a.name);
  const std::vector<std::string> expected = {"A_RUN", "A_ENDRUN_L", "A_STAT",     "A_LEFT",
                                             "A_STAT", "A_RUN",     "A_ENDRUN_L", "A_STAT"};
  ASSERT_EQ(names, expected) << r.output;
  // The run's root motion carried him forward (-z) most of one 80-unit
  // step before it was cut, and the end step a little further.
  EXPECT_NEAR(actions[1].z - actions[0].z, -56.0f, 10.0f) << r.output;
  EXPECT_NEAR(actions[1].x, actions[0].x, 1.0f);
  EXPECT_GT(Distance2D(actions[1], actions[2]), 10.0f);
  // The turn leaves him where he stands, facing elsewhere.
  EXPECT_LT(Distance2D(actions[3], actions[4]), 1.0f);
  EXPECT_NE(actions[4].facing, actions[3].facing);
  // The second run goes the new way: about a quarter turn, along +x.
  EXPECT_NEAR(actions[6].x - actions[5].x, 56.0f, 10.0f) << r.output;
  EXPECT_NEAR(actions[6].z, actions[5].z, 10.0f);
  EXPECT_EQ(PresentedFrames(r.output) + ScreenFramesPresented(r.output), 1200 + kStartupScreenFrames);
}

// The "Main camera N at (x, y, z) looking (dx, dy, dz)" line the game
// writes at shutdown; camera -1 when absent.
struct MainCameraLine {
  int camera = -1;
  float x = 0, y = 0, z = 0, dx = 0, dy = 0, dz = 0;
};

MainCameraLine MainCamera(const std::string& output) {
  MainCameraLine c;
  const size_t at = output.rfind("Main camera ");
  if (at != std::string::npos)
    std::sscanf(output.c_str() + at, "Main camera %d at (%f, %f, %f) looking (%f, %f, %f)", &c.camera, &c.x, &c.y,
                &c.z, &c.dx, &c.dy, &c.dz);
  return c;
}

// The chase camera follows the hero through his run and his turn: at the
// end it stands behind him, above his head, looking the way he faces.
TEST_F(GameEndToEnd, TheChaseCameraFollowsTheHero) {
  RunResult r = Kvx(
      "KVX_DEBUG_STDERR=1 KVX_FAKE_SCRIPT='frame=10 keydown 0xCB; frame=170 keyup 0xCB; frame=200 keydown 0xC8; "
      "frame=300 keyup 0xC8; frame=700 close'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::vector<HeroAction> actions = HeroActions(r.output);
  ASSERT_GE(actions.size(), 3u) << r.output;
  const HeroAction& run = actions[actions.size() - 3];  // the run, then its end and standing
  const HeroAction& hero = actions.back();
  const MainCameraLine camera = MainCamera(r.output);
  ASSERT_EQ(camera.camera, 1) << r.output;
  // The run's direction on the floor.
  const float rx = hero.x - run.x, rz = hero.z - run.z;
  const float runLength = std::hypot(rx, rz);
  ASSERT_GT(runLength, 50.0f) << r.output;
  const float fx = rx / runLength, fz = rz / runLength;
  // Behind him along that direction, 100 to 200 away on the floor.
  const float bx = camera.x - hero.x, bz = camera.z - hero.z;
  EXPECT_LT(bx * fx + bz * fz, -100.0f) << r.output;
  EXPECT_GT(std::hypot(bx, bz), 100.0f) << r.output;
  EXPECT_LT(std::hypot(bx, bz), 200.0f) << r.output;
  EXPECT_LT(camera.y, hero.y - 100.0f) << r.output;  // above the head
  EXPECT_GT(camera.dx * fx + camera.dz * fz, 0.8f) << r.output;
}

// The demo level's Main runs from the level's start: after its pause (ended
// here by Escape) it walks the hero into the last room, which ends the level,
// and the frame task hands over to the menus, on their in-game panel.
TEST_F(GameEndToEnd, TheDemoLevelsScriptWalksTheHeroToTheLevelsEnd) {
  RunResult r = Kvx("KVX_DEBUG_STDERR=1 KVX_FAKE_SCRIPT='frame=120 key 1; frame=800 close'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const size_t started = r.output.find("Level25: script Main started in slot 0");
  const size_t levelEnd = r.output.find("Menus built on the in-game panel (request 2)");
  EXPECT_NE(started, std::string::npos) << r.output;
  EXPECT_NE(levelEnd, std::string::npos) << r.output;
  EXPECT_LT(started, levelEnd);
  EXPECT_EQ(r.output.find("Script Main stopped"), std::string::npos) << r.output;
}

// Escape during the script's skippable pause ends the pause instead of
// opening the menus: the walk follows at once and the level ends well
// before the pause alone would have let it.
TEST_F(GameEndToEnd, EscapeDuringTheScriptsPauseReleasesIt) {
  RunResult r = Kvx("KVX_DEBUG_STDERR=1 KVX_FAKE_SCRIPT='frame=120 key 1; frame=320 close'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("in-game panel (request 0)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Menus built on the in-game panel (request 2)"), std::string::npos) << r.output;
  RunResult paused = Kvx("KVX_DEBUG_STDERR=1 KVX_FAKE_SCRIPT='frame=320 close'");
  EXPECT_EQ(paused.output.find("(request 2)"), std::string::npos) << paused.output;  // still in the pause
}

// The level played by its full scripts, on the fake backend with scripted
// keys: Main plays the level movie and loops the ambience (the fake sound
// log), the sentry's script loads it, and the run closes cleanly.
TEST_F(GameEndToEnd, TheScriptedLevelPlaysItsMovieAmbienceAndSentry) {
  UseTheScriptedLevel();
  const std::string soundLog = (dir_ / "sound.log").string();
  RunResult r = Kvx("KVX_DEBUG_STDERR=1 KVX_FAKE_SOUND_LOG='" + soundLog +
                    "' KVX_FAKE_SCRIPT='frame=120 key 1; frame=700 close'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Level25: script Main started in slot 0"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Movie .\\Datas\\Videos\\Us.qev"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Script Main stopped"), std::string::npos) << r.output;
  const std::string sounds = ReadFile(soundLog);
  EXPECT_NE(sounds.find("AMB_WIND_1.wav count=0"), std::string::npos) << sounds;
}

// Main's texts: the ticker line, and the subtitle whose voice line plays
// (the fake sound log) and holds it for the line's length (1 s) plus a second;
// P pauses the game with the pause text. Escape opens the in-game menu,
// whose first item (Enter) resumes the game.
TEST_F(GameEndToEnd, TheScriptedLevelShowsItsTextsAndThePauseText) {
  UseTheScriptedLevel();
  const std::string soundLog = (dir_ / "sound.log").string();
  RunResult r = Kvx("KVX_DEBUG_STDERR=1 KVX_FAKE_SOUND_LOG='" + soundLog +
                    "' KVX_FAKE_SCRIPT='frame=120 key 1; frame=150 keydown 28; frame=153 keyup 28; frame=400 key 25; "
                    "frame=500 close'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Text 1700101 shown in slot 0 as the ticker"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Text 1700102 shown in slot 1, held 2.00 s"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Menus: back to the game"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Text 1700001 shown in slot"), std::string::npos) << r.output;
  const std::string sounds = ReadFile(soundLog);
  EXPECT_NE(sounds.find("CORVAN_01"), std::string::npos) << sounds;
}

TEST_F(GameEndToEnd, TheScriptedLevelRunsOnTheRealBackend) {
  UseTheScriptedLevel();
  const std::string output = RunOnTheRealBackend(bin_, dir_, "null");
  EXPECT_NE(output.find("[exit 0]"), std::string::npos) << output;
  EXPECT_NE(output.find("Level 25: first frame presented"), std::string::npos) << output;
}

// The scripted level won by a player's keys alone, on the fake backend:
// the hero runs ahead onto the box of rounds that lies before him, draws
// his colt, turns to the sentry that has come in from the corridor and
// fires until it falls (at the easiest difficulty an empty colt loads from
// the rounds carried). Its death has Main open the door; the hero runs to
// the corridor's mouth, along the corridor (taking the lamp on its floor)
// and through the doorway, and Main ends the game as he enters the last
// room. A scripted run moves its clock 5 ms a presented frame, so a game
// frame follows each, about 200 to a second of game time, on any machine;
// the frames below count from the level's first.
TEST_F(GameEndToEnd, TheScriptedLevelIsWonByKeys) {
  UseTheScriptedLevel();
  // Without the movies the run is shorter; the start-up's frames are those
  // of the screens alone.
  fs::remove(dir_ / "Datas" / "Videos" / "Zirk.qev");
  fs::remove(dir_ / "Datas" / "Videos" / "Us.qev");
  struct Key {
    int down, up;
    const char* code;
  };
  // Fire is tapped five times: the first tap loads the empty colt, and a
  // round that lodges takes effect a moment later.
  const Key keys[] = {
      {100, 300, "0xC8"},    // forward, onto the rounds
      {350, 360, "2"},       // "1": the colt
      {450, 655, "0xCB"},    // a turn to the left, to the sentry
      {720, 726, "0x2A"},    // fire
      {800, 806, "0x2A"},    //
      {880, 886, "0x2A"},    //
      {960, 966, "0x2A"},    //
      {1040, 1046, "0x2A"},  //
      {1500, 1513, "0xCD"},  // a little to the right, to the corridor
      {1520, 2000, "0xC8"},  // forward to its mouth
      {2050, 2099, "0xCD"},  // right, along it
      {2110, 2500, "0xC8"},  // forward to the last room
  };
  std::string script;
  for (const Key& k : keys)
    script += "frame=" + std::to_string(k.down) + " keydown " + k.code + "; frame=" + std::to_string(k.up) +
              " keyup " + k.code + "; ";
  RunResult r = Kvx("KVX_DEBUG_STDERR=1 KVX_FAKE_SCRIPT='" + script + "frame=2600 close'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_NE(r.output.find("Level 25: first frame presented"), std::string::npos) << r.output;
  // Nobody used the door: Main opened it, which it does once the sentry is
  // dead; the game ended after, with the hero in the last room (the end
  // Main gives only there), on his way in.
  const size_t opening = r.output.find("Door R2_DOR_R3 opening");
  ASSERT_NE(opening, std::string::npos) << "the sentry never fell\n" << r.output;
  const size_t end = r.output.find("The game ends: the credits roll");
  ASSERT_NE(end, std::string::npos) << "the game never ended\n" << r.output;
  EXPECT_LT(opening, end) << r.output;
  const size_t lastMove = r.output.rfind("Hero plays A_RUN at (", end);
  ASSERT_NE(lastMove, std::string::npos) << r.output;
  EXPECT_GT(std::atoi(r.output.c_str() + lastMove + std::strlen("Hero plays A_RUN at (")), -1300) << r.output;
}

}  // namespace
