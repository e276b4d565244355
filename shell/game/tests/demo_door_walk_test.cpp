// The real KVX binary on the fake platform in a copy of the demo game
// directory, driven by timed keys: the hero turns to the corridor, runs up
// to the door between the corridor and the last room and presses use (the
// left mouse button); the door swings open with its sounds and opens its
// doorway's passage; he runs through into the last room, and 2 s after he
// is out of its reach the door closes by itself, silently at the start and
// with its end sound. The door's debug lines carry the game time. The fan
// of the last room turns at 24 frames a second once the open doorway brings
// its room into sight, and not before. The level's own script only gives
// the door its sounds while these runs last: its pause holds for 20 s.
#include "shell/game/tests/startup_screen_frames.h"
#include "tools/testing/run_command.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The input script, in game seconds (the fake clock's time after the
// start-up's screens, as the level starts then): a quarter turn to the left
// faces the corridor; the first run stops short of it by itself, the second
// ends against the closed door; use; then the run through the doorway.
const std::vector<std::pair<double, std::string>> kDoorWalkScript = {
    {0.2, "keydown 0xCB"}, {1.0, "keyup 0xCB"},      {1.5, "keydown 0xC8"}, {4.0, "keyup 0xC8"},
    {4.5, "keydown 0xC8"}, {5.5, "keyup 0xC8"},      {6.0, "button 0 down"}, {6.1, "button 0 up"},
    {8.0, "keydown 0xC8"}, {11.5, "keyup 0xC8"},
};
constexpr double kUseTime = 6.0;
// Where the door's hinge stands.
constexpr float kDoorX = -1100.0f, kDoorY = -75.0f, kDoorZ = -2350.0f;
constexpr float kDoorKeepOpenReach = 300.0f;
constexpr float kFanFramesPerSecond = 24.0f;

struct DoorWalkRun {
  int exitCode = -1;
  std::string output;    // the debug stream from the level's first frame on
  std::string soundLog;  // the fake mixer's calls
};

// One "Hero plays NAME at (x, y, z) facing N" line.
struct HeroPlay {
  std::string name;
  float x = 0, y = 0, z = 0;
};

class DemoDoorWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("KVX_BIN");
    const char* game = std::getenv("KVX_GAME_DIR");
    ASSERT_NE(bin, nullptr);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(fs::exists(fs::path(game) / "Datas" / "Gens.gtz")) << "the demo game directory is not built: " << game;
    bin_ = bin;
    dir_ = fs::temp_directory_path() /
           ("kvx_door_walk_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::copy(game, dir_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the script up to `closeAt`, when the window is closed.
  DoorWalkRun RunUntil(double closeAt) {
    std::string script;
    for (const auto& [time, event] : kDoorWalkScript)
      if (time < closeAt) script += "t=" + std::to_string(time + kStartupScreenSeconds) + " " + event + "; ";
    script += "t=" + std::to_string(closeAt + kStartupScreenSeconds) + " close";
    fs::remove(dir_ / "Config.ini");
    fs::remove(dir_ / "KVXSemaphore.lock");
    const fs::path sounds = dir_ / "sounds.log";
    fs::remove(sounds);
    const std::string command = "cd '" + dir_.string() + "' && KVX_PLATFORM=fake KVX_DEBUG_STDERR=1 KVX_FAKE_SOUND_LOG='" +
                                sounds.string() + "' KVX_FAKE_SCRIPT='" + AfterStartupScreens(script) + "' " + ScriptedRunTimeout() + " '" + bin_ + "' 2>&1";
    const CommandResult r = RunCommand(command);
    DoorWalkRun run;
    run.exitCode = r.exitCode;
    const size_t first = r.output.find("first frame presented");
    run.output = first == std::string::npos ? "" : r.output.substr(first);
    run.soundLog = ReadFileContents(sounds.string());
    return run;
  }

  std::string bin_;
  fs::path dir_;
};

// One of the door's or its passage's lines: "Door R2_DOR_R3 closing at
// 12.61 s" gives {"Door R2_DOR_R3 closing", 12.61}; passage lines carry no
// time (-1).
struct DoorLine {
  std::string text;
  double time = -1.0;
};

std::vector<DoorLine> DoorLines(const std::string& output) {
  std::vector<DoorLine> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Door R2_DOR_R3 ", 0) != 0 && line.rfind("Passage R2_ENC_R3 ", 0) != 0) continue;
    DoorLine d{line};
    const size_t at = line.rfind(" at ");
    if (at != std::string::npos && line.size() > 2 && line.compare(line.size() - 2, 2, " s") == 0) {
      d.text = line.substr(0, at);
      d.time = std::atof(line.c_str() + at + 4);
    }
    lines.push_back(d);
  }
  return lines;
}

std::vector<std::string> DoorTexts(const std::vector<DoorLine>& lines) {
  std::vector<std::string> texts;
  for (const DoorLine& d : lines) texts.push_back(d.text);
  return texts;
}

// The hero's last action line before the first line starting with
// `marker`, or before the end.
HeroPlay LastHeroPlayBefore(const std::string& output, const std::string& marker = "") {
  const std::string upTo = marker.empty() ? output : output.substr(0, output.find("\n" + marker));
  HeroPlay last;
  std::istringstream in(upTo);
  std::string line;
  while (std::getline(in, line)) {
    char name[40] = {};
    HeroPlay p;
    if (std::sscanf(line.c_str(), "Hero plays %39s at (%f, %f, %f)", name, &p.x, &p.y, &p.z) == 4) {
      p.name = name;
      last = p;
    }
  }
  return last;
}

int SoundPlays(const std::string& soundLog, const std::string& sound) {
  int n = 0;
  std::istringstream in(soundLog);
  std::string line;
  while (std::getline(in, line))
    n += line.rfind("Play ", 0) == 0 && line.find("datas/sound/doors/" + sound + ".wav") != std::string::npos;
  return n;
}

// The fan's frame from the line the game writes at shutdown; -1 when absent.
float FanFrame(const std::string& output) {
  const size_t at = output.find("Animated object R3_FAN_01 at frame ");
  float frame = -1.0f;
  if (at != std::string::npos) std::sscanf(output.c_str() + at, "Animated object R3_FAN_01 at frame %f", &frame);
  return frame;
}

float DistanceToDoor(const HeroPlay& p) {
  return std::sqrt((p.x - kDoorX) * (p.x - kDoorX) + (p.y - kDoorY) * (p.y - kDoorY) + (p.z - kDoorZ) * (p.z - kDoorZ));
}

TEST_F(DemoDoorWalk, TheHeroOpensTheDoorWalksThroughAndItClosesBehindHim) {
  const DoorWalkRun run = RunUntil(17.0);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<DoorLine> lines = DoorLines(run.output);
  const std::vector<std::string> expected = {
      "Door R2_DOR_R3 opening", "Passage R2_ENC_R3 open", "Door R2_DOR_R3 open",     "Door R2_DOR_R3 unattended",
      "Door R2_DOR_R3 closing", "Door R2_DOR_R3 closed",  "Passage R2_ENC_R3 closed"};
  ASSERT_EQ(DoorTexts(lines), expected) << run.output;
  const double opening = lines[0].time, open = lines[2].time, unattended = lines[3].time, closing = lines[4].time,
               closed = lines[5].time;
  // He used it from the corridor, just in front of it, at the click.
  const HeroPlay atUse = LastHeroPlayBefore(run.output, "Door R2_DOR_R3 opening");
  EXPECT_GT(atUse.x, -1150.0f) << run.output;
  EXPECT_LT(atUse.x, kDoorX) << run.output;
  EXPECT_NEAR(opening, kUseTime, 0.05) << run.output;
  EXPECT_NEAR(open - opening, 1.75, 0.02) << run.output;
  // It stayed open while he was near; he ran off from within its reach ...
  const HeroPlay leaving = LastHeroPlayBefore(run.output, "Door R2_DOR_R3 unattended");
  EXPECT_EQ(leaving.name, "A_RUN") << run.output;
  EXPECT_LT(DistanceToDoor(leaving), kDoorKeepOpenReach) << run.output;
  EXPECT_GT(unattended, open) << run.output;
  // ... into the last room, out of its reach, and 2 s after he left it the
  // door swung shut by itself.
  const HeroPlay atClosing = LastHeroPlayBefore(run.output, "Door R2_DOR_R3 closing");
  EXPECT_GT(atClosing.x, kDoorX) << run.output;
  EXPECT_GT(DistanceToDoor(atClosing), kDoorKeepOpenReach) << run.output;
  EXPECT_NEAR(closing - unattended, 2.0, 0.02) << run.output;
  EXPECT_NEAR(closed - closing, 1.75, 0.02) << run.output;
  // Its sounds: the opening's start and end; the closing starts silently
  // (nobody is near to hear it) and sounds its end.
  EXPECT_EQ(SoundPlays(run.soundLog, "OPENABLE_OUVDEBU_01_PORTE_01"), 1) << run.soundLog;
  EXPECT_EQ(SoundPlays(run.soundLog, "OPENABLE_OUVFIN_01_PORTE_01"), 1) << run.soundLog;
  EXPECT_EQ(SoundPlays(run.soundLog, "OPENABLE_FERMDEBU_01_PORTE_01"), 0) << run.soundLog;
  EXPECT_EQ(SoundPlays(run.soundLog, "OPENABLE_FERMFIN_01_PORTE_01"), 1) << run.soundLog;
}

TEST_F(DemoDoorWalk, TheFanTurnsAt24FramesASecondOnceItsRoomIsInSight) {
  // The doorway opens at the use; until then the last room is out of sight
  // and the fan keeps its first frame.
  const DoorWalkRun a = RunUntil(kUseTime + 0.3);
  const DoorWalkRun b = RunUntil(kUseTime + 0.8);
  ASSERT_EQ(a.exitCode, 0) << a.output;
  ASSERT_EQ(b.exitCode, 0) << b.output;
  ASSERT_NE(a.output.find("Passage R2_ENC_R3 open"), std::string::npos) << a.output;
  const float fa = FanFrame(a.output), fb = FanFrame(b.output);
  EXPECT_GT(fa, 0.0f) << a.output;
  EXPECT_LT(fa, 0.35f * kFanFramesPerSecond) << a.output;
  EXPECT_NEAR(fb - fa, 0.5f * kFanFramesPerSecond, 0.25f) << a.output << b.output;
}

}  // namespace
