// The real KVX binary on its real backend (SDL and OpenGL, headless) in a
// copy of the demo game directory, played by an input script: K turns frame
// capture on in the demo level, then the window closes. The game writes
// numbered screenshots of the level into its directory and exits cleanly.
#include "image/tga.h"
#include "tools/testing/run_command.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ScreenshotEndToEnd, KeyKWritesNumberedScreenshotsOfTheLevel) {
  const char* bin = std::getenv("KVX_BIN");
  const char* game = std::getenv("KVX_GAME_DIR");
  ASSERT_NE(bin, nullptr);
  ASSERT_NE(game, nullptr);
  const fs::path dir = fs::temp_directory_path() / ("kvx_screenshot_e2e_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(game, dir, fs::copy_options::recursive);
  fs::remove(dir / "Config.ini");
  fs::remove(dir / "KVXSemaphore.lock");
  // Frame 300 is well inside the level (the logo movie and screen present
  // fewer than 100); three frames are captured before the close.
  const std::string command = "cd '" + dir.string() + "' && env -u KVX_PLATFORM XDG_RUNTIME_DIR='" + dir.string() +
                              "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "
                              "KVX_NO_MESSAGEBOX=1 KVX_FAKE_SCRIPT='frame=300 key 37; frame=303 close' "
                              "timeout 120 '" +
                              bin + "' 2>&1";
  const CommandResult r = RunCommand(command);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const fs::path shot = dir / "F0000000.TGA";
  ASSERT_TRUE(fs::exists(shot)) << r.output;
  EXPECT_TRUE(fs::exists(dir / "F0000001.TGA")) << r.output;
  const std::vector<uint8_t> bytes = ReadFileBytes(shot.string());
  TgaPicture picture;
  std::string reason;
  ASSERT_TRUE(ReadTgaPicture(bytes, shot.string(), picture, &reason)) << reason;
  EXPECT_EQ(picture.header.pixelDepth, 32);
  EXPECT_EQ(picture.header.width, 640);
  EXPECT_EQ(picture.header.height, 480);
  fs::remove_all(dir);
}

}  // namespace
