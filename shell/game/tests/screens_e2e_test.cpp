// The screens around play in the real KVX binary on the fake platform, driven
// by its input script: the start-up's loading screen in the title look, the
// logo pictures for their five seconds after the publisher's movie, the new
// game's loading screen in the corner look with its television sound and the
// bar filled, and, once the window closes, the sliding closing picture for
// its five seconds before a clean exit.
#include "shell/game/tests/startup_screen_frames.h"
#include "tools/testing/real_backend_run.h"
#include "tools/testing/run_command.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The number after `key` in the first line that holds it, from `from` on; -1
// when there is none.
int NumberAfter(const std::string& output, const std::string& key, size_t from = 0) {
  const size_t at = output.find(key, from);
  return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + key.size());
}

TEST(ScreensEndToEnd, LogoPicturesLoadingLooksAndTheClosingPicture) {
  const char* bin = std::getenv("KVX_BIN");
  const char* game = std::getenv("KVX_GAME_DIR");
  ASSERT_NE(bin, nullptr);
  ASSERT_NE(game, nullptr);
  const fs::path dir = fs::temp_directory_path() / ("kvx_screens_e2e_" + std::to_string(::getpid()));
  CopyGameDirectoryForARun(game, dir);
  const fs::path soundLog = dir / "sound.log";
  const CommandResult r = RunCommand("cd '" + dir.string() + "' && KVX_PLATFORM=fake KVX_DEBUG_STDERR=1 KVX_FAKE_SOUND_LOG='" +
                                     soundLog.string() + "' " + AfterStartupScreens("KVX_FAKE_SCRIPT='frame=30 close'") +
                                     " " + ScriptedRunTimeout() + " '" + bin + "' 2>&1");
  const std::string& out = r.output;
  EXPECT_EQ(r.exitCode, 0) << out;

  // Start-up: the title look, its bar filled.
  const size_t startup = out.find("Loading screen: ");
  ASSERT_NE(startup, std::string::npos) << out;
  const std::string startupLine = out.substr(startup, out.find('\n', startup) - startup);
  EXPECT_NE(startupLine.find("title look, bar at 100 %"), std::string::npos) << out;

  // The logo pictures follow the publisher's movie for five seconds of
  // frames at the screens' 60 a second.
  const size_t movie = out.find("Zirk.qev ended: ");
  const size_t logo = out.find("Logo screen: ");
  ASSERT_NE(movie, std::string::npos) << out;
  ASSERT_NE(logo, std::string::npos) << out;
  EXPECT_LT(movie, logo);
  const int logoFrames = NumberAfter(out, "Logo screen: ");
  EXPECT_GE(logoFrames, 295) << out;
  EXPECT_LE(logoFrames, 305) << out;

  // The new game's level loads behind the corner look, to 100 %.
  const size_t newGame = out.find("Menus: a new game");
  ASSERT_NE(newGame, std::string::npos) << out;
  const size_t level = out.find("Loading screen: ", newGame);
  ASSERT_NE(level, std::string::npos) << out;
  const std::string levelLine = out.substr(level, out.find('\n', level) - level);
  EXPECT_NE(levelLine.find("corner look, bar at 100 %"), std::string::npos) << out;
  EXPECT_GE(NumberAfter(out, "Loading screen: ", newGame), 120) << "a second opening, a second closing";

  // The closing picture's five seconds once the window has closed.
  const int closing = NumberAfter(out, "Closing picture: ");
  EXPECT_GE(closing, 295) << out;
  EXPECT_LE(closing, 305) << out;

  // The television sound of the corner look, once, in 2D.
  const std::string sounds = ReadFileContents(soundLog.string());
  EXPECT_NE(sounds.find("datas/sound/Com/RIFF_TV2.wav count=1"), std::string::npos) << sounds;
  fs::remove_all(dir);
}

}  // namespace
