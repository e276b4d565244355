// The real KVX binary and its display in a copy of the demo game directory:
// on the real backend (SDL and OpenGL, headless), played by an input script,
// K turns frame capture on in the demo level and the game writes numbered
// screenshots of the level into its directory; on the fake platform an
// adapter that does not exist ends in the "Error" box, and on both a
// resolution no display can show.
#include "image/tga.h"
#include "shell/game/tests/startup_screen_frames.h"
#include "tools/testing/real_backend_run.h"
#include "tools/testing/run_command.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

void WriteTextFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A copy of the demo game directory without its settings.
fs::path CopyDemoDirectory(const char* name) {
  const char* game = std::getenv("KVX_GAME_DIR");
  EXPECT_NE(game, nullptr);
  const fs::path dir = fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  if (game) CopyGameDirectoryForARun(game, dir);
  return dir;
}

TEST(DisplayEndToEnd, KeyKWritesNumberedScreenshotsOfTheLevel) {
  const char* bin = std::getenv("KVX_BIN");
  ASSERT_NE(bin, nullptr);
  const fs::path dir = CopyDemoDirectory("kvx_screenshot_e2e");
  // Frame 300 after the start-up's screens is well inside the level (the
  // logo movie presents fewer than 100, the screens at most their count on
  // the fake platform); three frames are captured before the close.
  const std::string command = "cd '" + dir.string() + "' && env -u KVX_PLATFORM XDG_RUNTIME_DIR='" + dir.string() +
                              "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "
                              "KVX_NO_MESSAGEBOX=1 KVX_FAKE_SCRIPT='" + AfterStartupScreens("frame=300 key 37; frame=303 close") + "' " +
                              ScriptedRunTimeout() + " '" +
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
  Image& image = picture.picture;
  image.flags |= kImageLockRead;
  image.Lock(0);
  std::set<uint32_t> colours;
  for (uint32_t y = 0; y < image.height; y += 4)
    for (uint32_t x = 0; x < image.width; x += 4)
      colours.insert(*reinterpret_cast<const uint32_t*>(image.PixelAddress(static_cast<int32_t>(x), static_cast<int32_t>(y))) & 0xFFFFFFu);
  image.ClearLockBits();
  image.Unlock();
  EXPECT_GT(colours.size(), 16u) << "the level, not a blank screen";
  fs::remove_all(dir);
}

TEST(DisplayEndToEnd, AnAdapterThatDoesNotExistEndsInTheErrorBox) {
  const char* bin = std::getenv("KVX_BIN");
  ASSERT_NE(bin, nullptr);
  const fs::path dir = CopyDemoDirectory("kvx_adapter_e2e");
  WriteTextFile(dir / "Config.ini", "[VIDEO]\r\nResolution = 640x480\r\nDevice = nosuch\r\n");
  const CommandResult r = RunCommand("cd '" + dir.string() + "' && KVX_PLATFORM=fake KVX_FAKE_SCRIPT='frame=50 close' timeout 60 '" +
                                     bin + "' 2>&1");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("[Error] No 3D display device was found for the configured adapter"), std::string::npos)
      << r.output;
  fs::remove_all(dir);
}

TEST(DisplayEndToEnd, TheBitmapFontsLicenceStandsBesideTheProgramsAndInTheGameDirectory) {
  const char* bin = std::getenv("KVX_BIN");
  const char* game = std::getenv("KVX_GAME_DIR");
  ASSERT_NE(bin, nullptr);
  ASSERT_NE(game, nullptr);
  const fs::path programs = fs::path(bin).parent_path();
  for (const fs::path& dir : {programs, fs::path(game)})
    EXPECT_TRUE(fs::is_regular_file(dir / "BITMAP_FONT_LICENSE")) << dir;
}

TEST(DisplayEndToEnd, AResolutionNoDisplayCanShowEndsInTheErrorBoxNamingConfigIni) {
  const char* bin = std::getenv("KVX_BIN");
  ASSERT_NE(bin, nullptr);
  const fs::path dir = CopyDemoDirectory("kvx_resolution_e2e");
  const std::string real = "env -u KVX_PLATFORM XDG_RUNTIME_DIR='" + dir.string() +
                           "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null KVX_NO_MESSAGEBOX=1";
  struct Case { const char* backend; std::string environment; const char* resolution; };
  const Case cases[] = {{"sdl", real, "65536x65536"},
                        {"sdl", real, "20000x20000"},
                        {"fake", "KVX_PLATFORM=fake", "65536x65536"},
                        {"fake", "KVX_PLATFORM=fake", "20000x20000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.backend) + " " + c.resolution);
    WriteTextFile(dir / "Config.ini", std::string("[VIDEO]\r\nResolution = ") + c.resolution + "\r\n");
    const CommandResult r = RunCommand("cd '" + dir.string() + "' && " + c.environment +
                                       " KVX_FAKE_SCRIPT='frame=50 close' timeout 60 '" + bin + "' 2>&1");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(std::string("[Error] The display mode of Config.ini's Resolution = ") + c.resolution +
                            " cannot be set."),
              std::string::npos)
        << r.output;
  }
  fs::remove_all(dir);
}

}  // namespace
