// The game on an X desktop (a virtual one), looked at from outside, bare and
// under a window manager: KVX in a copy of the demo game directory opens its
// window over the whole screen (it always plays full screen), keeps running
// its frames, stands still and silent while the window manager keeps it
// minimised and plays its sound again at once when it is restored, and ends
// with code 0 when its window is closed; and the game window of the sdl
// backend gets the size each mode asks for, whatever SDL believes.
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_test_support.h"
#include "platform/window.h"
#include "tools/testing/run_command.h"
#include "tools/testing/sound_recording.h"
#include "tools/testing/virtual_desktop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1024, kScreenHeight = 768;

struct DesktopCase {
  const char* name;
  bool windowManager;
};

constexpr DesktopCase kDesktops[] = {{"Bare", false}, {"WindowManager", true}};

class GameDesktopTest : public ::testing::TestWithParam<DesktopCase> {
 protected:
  void SetUp() override {
    DesktopOptions options;
    options.width = kScreenWidth;
    options.height = kScreenHeight;
    options.windowManager = GetParam().windowManager;
    desktop_ = std::make_unique<VirtualDesktop>(options);
    ASSERT_TRUE(desktop_->ok()) << desktop_->error();
  }
  void TearDown() override {
    if (game_ > 0) FinishCommand(game_, 0);
    if (inProcess_) {
      platform::Get().window->Destroy();
      platform::sdl::testing::QuitVideo();
    }
    desktop_.reset();
    if (!dir_.empty()) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }

  std::unique_ptr<VirtualDesktop> desktop_;
  fs::path dir_;
  pid_t game_ = -1;
  bool inProcess_ = false;
};

// Waits until `text` shows in `file` (from byte `from` on).
bool WaitForText(const fs::path& file, const std::string& text, int seconds, size_t from = 0) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (ReadFileContents(file.string()).find(text, from) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Takes "New game" once the main menu is up: Enter held on the X desktop
// for a few menu frames (the menus read the held keys once a frame).
::testing::AssertionResult ChooseNewGame(VirtualDesktop& desktop, const fs::path& output) {
  if (!WaitForText(output, "Menus built on the main panel", 60))
    return ::testing::AssertionFailure() << "no main menu: " << ReadFileContents(output.string());
  CommandResult key = desktop.Run("sh -c 'xdotool keydown Return && sleep 0.3 && xdotool keyup Return' 2>&1");
  if (key.exitCode != 0) return ::testing::AssertionFailure() << key.output;
  if (!WaitForText(output, "Menus: a new game", 60))
    return ::testing::AssertionFailure() << "Enter did not start a new game: " << ReadFileContents(output.string());
  return ::testing::AssertionSuccess();
}

// The game's sound output recorded in a wave file: 16-bit stereo.
constexpr int kRecordingRate = 22050;
constexpr size_t kRecordingBytesPerSecond = size_t(kRecordingRate) * 2 * sizeof(int16_t);
constexpr double kRecordingWindowSeconds = 0.05;
constexpr double kSilentDb = -70.0;

uintmax_t FileSize(const fs::path& file) {
  std::error_code error;
  const uintmax_t size = fs::file_size(file, error);
  return error ? 0 : size;
}

// Waits until `file` has grown to `bytes`, at most a minute.
bool WaitForSize(const fs::path& file, uintmax_t bytes) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (FileSize(file) < bytes) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Where the recording stood at the moments a minimise and a restore had
// taken effect (file sizes in bytes).
struct MinimiseMarks {
  uintmax_t minimised = 0, minimisedEnd = 0, restored = 0, played = 0;
};

// The window minimised by the window manager while the game plays: the
// game stands still and its sound pauses, while the output goes on
// (silent); the window restored: the game goes on and its sound plays
// again. Each step waits for the game to say it has taken it, and for the
// recording to have grown past it.
::testing::AssertionResult MinimiseAndRestore(VirtualDesktop& desktop, const DesktopWindow& w, const fs::path& output,
                                              const fs::path& wave, MinimiseMarks* marks) {
  auto fail = [&](const std::string& what) {
    return ::testing::AssertionFailure() << what << ":\n" << ReadFileContents(output.string());
  };
  // A second of play recorded before.
  if (!WaitForSize(wave, FileSize(wave) + kRecordingBytesPerSecond)) return fail("no sound recorded in play");
  const struct {
    const char* xdotool;
    const char* game;   // what the game says once it has taken the step
    const char* sound;  // and its sound manager
    size_t growth;      // the recording then grows by this much
    uintmax_t *at, *grown;
  } steps[] = {
      {"windowminimize", "Game window minimised: the game stands still", "Sound paused: the game window lost the focus",
       kRecordingBytesPerSecond / 2, &marks->minimised, &marks->minimisedEnd},
      {"windowactivate --sync", "Game window restored: the game goes on",
       "Sound resumed: the game window has the focus", kRecordingBytesPerSecond, &marks->restored, &marks->played},
  };
  for (const auto& step : steps) {
    const std::string command = std::string("xdotool ") + step.xdotool + " " + w.id;
    const size_t said = ReadFileContents(output.string()).size();
    CommandResult r = desktop.Run(command + " 2>&1");
    if (r.exitCode != 0) return fail(r.output);
    if (!WaitForText(output, step.game, 60, said) || !WaitForText(output, step.sound, 60, said))
      return fail(command + " did not reach the game");
    *step.at = FileSize(wave);
    if (!WaitForSize(wave, *step.at + step.growth)) return fail("the sound output stopped after " + command);
    *step.grown = FileSize(wave);
  }
  return ::testing::AssertionSuccess();
}

// The demo level with its scripts, whose wind plays all through it.
TEST_P(GameDesktopTest, KvxOpensOverTheWholeScreenAndEndsWhenItsWindowIsClosed) {
  const char* bin = std::getenv("KVX_BIN");
  const char* game = std::getenv("KVX_SCRIPTED_GAME_DIR");
  ASSERT_NE(bin, nullptr);
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(fs::exists(fs::path(game) / "Datas" / "Gens.gtz")) << "the demo game directory is not built: " << game;
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : name) c = c == '/' ? '-' : c;
  dir_ = fs::temp_directory_path() / ("kvx_desktop_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir_);
  fs::copy(game, dir_, fs::copy_options::recursive);
  fs::remove(dir_ / "Config.ini");  // the defaults: 640x480
  fs::remove(dir_ / "KVXSemaphore.lock");
  fs::path output = dir_ / "output.txt";
  const fs::path wave = dir_ / "mix.wav";
  WriteWaveRecordingConfig((dir_ / "alsoft.conf").string(), wave.string(), kRecordingRate);

  // A runtime directory of its own keeps the game's single-instance lock
  // apart from any other game running on this machine. OpenAL Soft records
  // the game's sound in a wave file.
  game_ = StartCommand("cd '" + dir_.string() + "' && " + desktop_->Environment() + " XDG_RUNTIME_DIR='" +
                       dir_.string() + "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS= ALSOFT_CONF='" +
                       (dir_ / "alsoft.conf").string() +
                       "' KVX_NO_MESSAGEBOX=1 KVX_DEBUG_STDERR=1 KVX_PLATFORM= exec '" + bin + "' > '" +
                       output.string() + "' 2>&1");
  ASSERT_GT(game_, 0);
  bool found = false;
  DesktopWindow w = desktop_->WaitForWindow("KVX", 60000, &found, game_);
  ASSERT_TRUE(found) << ReadFileContents(output.string());
  EXPECT_EQ(w.x, 0);
  EXPECT_EQ(w.y, 0);
  EXPECT_EQ(w.width, kScreenWidth);
  EXPECT_EQ(w.height, kScreenHeight);

  // The close comes while the game frame task runs; under the window
  // manager, after a minimise and a restore.
  ASSERT_TRUE(ChooseNewGame(*desktop_, output));
  ASSERT_TRUE(WaitForText(output, "first frame presented", 60)) << ReadFileContents(output.string());
  MinimiseMarks marks;
  if (GetParam().windowManager) {
    ASSERT_TRUE(MinimiseAndRestore(*desktop_, w, output, wave, &marks));
  }
  ASSERT_TRUE(desktop_->RequestClose(w));
  int exitCode = FinishCommand(game_, 60);
  game_ = -1;
  EXPECT_EQ(exitCode, 0) << ReadFileContents(output.string());
  EXPECT_NE(ReadFileContents((dir_ / "Config.ini").string()).find("Resolution = 640x480\r\n"), std::string::npos);
  if (!GetParam().windowManager) return;

  // What was recorded while the window was minimised is silent (the
  // windows from a little after the minimise took effect, which the mixer
  // may have written just before it); from the restore on, the level's
  // wind plays again at once.
  int channels = 0;
  std::vector<int16_t> samples;
  size_t dataStart = 0;
  std::string error;
  ASSERT_TRUE(ReadWaveRecording(wave.string(), kRecordingRate, &channels, &samples, &dataStart, &error)) << error;
  const std::vector<double> levels = RecordingWindowLevels(samples, channels, kRecordingRate, kRecordingWindowSeconds);
  const double windowBytes = kRecordingWindowSeconds * double(kRecordingBytesPerSecond);
  auto window = [&](uintmax_t bytes) { return size_t(double(bytes - dataStart) / windowBytes); };
  ASSERT_GE(levels.size(), window(marks.played));
  std::string minimised, restored;
  for (size_t i = window(marks.minimised) + 2; i < window(marks.minimisedEnd); ++i)
    if (levels[i] > kSilentDb) minimised += " " + std::to_string(std::lround(levels[i]));
  EXPECT_EQ(minimised, "") << "sound while minimised (dB)";
  for (size_t i = window(marks.restored) + 1; i < window(marks.played); ++i)
    if (levels[i] <= kSilentDb) restored += " " + std::to_string(i - window(marks.restored));
  EXPECT_EQ(restored, "") << "silent 50 ms windows after the restore";
}

// A logo movie of `frames` grey pictures of 32 x 24 without sound (15 a
// second) in place of the demo's, written with kvxdata: empty, or what
// kvxdata said when it failed.
std::string WriteLongLogoMovie(const fs::path& gameDir, int frames) {
  const fs::path work = gameDir / "long_movie";
  fs::create_directories(work);
  std::string tga(18, '\0');
  tga[2] = 2;                              // uncompressed true colour
  tga[12] = 32, tga[14] = 24, tga[16] = 32;  // 32 x 24, 32 bits
  tga[17] = 0x28;                          // top first, 8 alpha bits
  tga.append(32 * 24 * 4, '\x60');
  {
    std::ofstream out(work / "grey.tga", std::ios::binary);
    out << tga;
  }
  std::ofstream json(work / "movie.json");
  json << "{ \"frames\": [";
  for (int i = 0; i < frames; ++i) json << (i ? ", " : "") << "\"grey.tga\"";
  json << "] }\n";
  json.close();
  const CommandResult made = RunKvxdata("qev create '" + (work / "movie.json").string() + "' '" +
                                        (gameDir / "Datas" / "Videos" / "Zirk.qev").string() + "'");
  fs::remove_all(work);
  return made.exitCode == 0 ? "" : made.output + " (kvxdata exit " + std::to_string(made.exitCode) + ")";
}

// Space, pressed and released on the X desktop while the publisher's logo
// movie plays, stops it; the game goes on to the menus, where Enter takes a
// new game. The
// movie lasts a minute here, so that the key reaches it while it plays
// however slowly this machine runs the test.
TEST_P(GameDesktopTest, SpaceSkipsTheLogoMovie) {
  const char* bin = std::getenv("KVX_BIN");
  const char* game = std::getenv("KVX_GAME_DIR");
  ASSERT_NE(bin, nullptr);
  ASSERT_NE(game, nullptr);
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : name) c = c == '/' ? '-' : c;
  dir_ = fs::temp_directory_path() / ("kvx_desktop_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir_);
  fs::copy(game, dir_, fs::copy_options::recursive);
  fs::remove(dir_ / "Config.ini");
  fs::remove(dir_ / "KVXSemaphore.lock");
  constexpr int kMovieFrames = 900;
  ASSERT_EQ(WriteLongLogoMovie(dir_, kMovieFrames), "");
  fs::path output = dir_ / "output.txt";
  game_ = StartCommand("cd '" + dir_.string() + "' && " + desktop_->Environment() + " XDG_RUNTIME_DIR='" +
                       dir_.string() +
                       "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null KVX_NO_MESSAGEBOX=1"
                       " KVX_DEBUG_STDERR=1 KVX_PLATFORM= exec '" + bin + "' > '" + output.string() + "' 2>&1");
  ASSERT_GT(game_, 0);
  bool found = false;
  DesktopWindow w = desktop_->WaitForWindow("KVX", 60000, &found, game_);
  ASSERT_TRUE(found) << ReadFileContents(output.string());
  const std::string movie = "Movie .\\Datas\\Videos\\Zirk.qev: 32x24, " + std::to_string(kMovieFrames) + " frames, silent";
  ASSERT_TRUE(WaitForText(output, movie, 60))
      << ReadFileContents(output.string());
  CommandResult key = desktop_->Run("xdotool key space 2>&1");
  ASSERT_EQ(key.exitCode, 0) << key.output;
  ASSERT_TRUE(WaitForText(output, "Zirk.qev stopped by a key", 60)) << ReadFileContents(output.string());
  ASSERT_TRUE(ChooseNewGame(*desktop_, output));
  ASSERT_TRUE(desktop_->RequestClose(w));
  EXPECT_EQ(FinishCommand(game_, 60), 0) << ReadFileContents(output.string());
  game_ = -1;
}

// The window in this process: windowed, full screen from a window smaller
// than the screen (SDL reports the whole display there even when nothing
// carried the request out), and windowed again.
TEST_P(GameDesktopTest, TheGameWindowGetsTheSizeEachModeAsksFor) {
  desktop_->UseInThisProcess();
  platform::Install(&platform::sdl::Instance());
  inProcess_ = true;
  platform::Window& window = *platform::Get().window;
  ASSERT_TRUE(window.Create("KVX window", 640, 480));

  struct Step {
    bool fullScreen;
    int width, height;
  };
  const Step steps[] = {{false, 320, 240}, {true, 640, 480}, {false, 400, 300}};
  bool shown = false;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.fullScreen ? "full screen " : "windowed ") + std::to_string(step.width));
    window.SetMode(step.fullScreen, step.width, step.height);
    if (!shown) window.Show();
    shown = true;
    DesktopWindow w = desktop_->Query("KVX window");
    ASSERT_TRUE(w.viewable);
    if (step.fullScreen) {
      EXPECT_EQ(w.x, 0);
      EXPECT_EQ(w.y, 0);
      EXPECT_EQ(w.width, kScreenWidth);
      EXPECT_EQ(w.height, kScreenHeight);
    } else {
      EXPECT_EQ(w.width, step.width);
      EXPECT_EQ(w.height, step.height);
      EXPECT_GE(w.x, 0);
      EXPECT_GE(w.y, 0);
      EXPECT_LE(w.x + w.width, kScreenWidth);
      EXPECT_LE(w.y + w.height, kScreenHeight);
    }
    platform::WindowRect client = window.ClientRect();
    EXPECT_EQ(client.left, w.x);
    EXPECT_EQ(client.top, w.y);
    EXPECT_EQ(client.right - client.left, w.width);
    EXPECT_EQ(client.bottom - client.top, w.height);
  }
}

std::string CaseName(const ::testing::TestParamInfo<DesktopCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Desktops, GameDesktopTest, ::testing::ValuesIn(kDesktops), CaseName);

}  // namespace
