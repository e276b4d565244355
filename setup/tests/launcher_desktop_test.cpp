// The launcher on an X desktop (a virtual one), looked at from outside: its
// window is shown whole, centred on the screen and with its shape, the
// screen shows the launcher's picture, a drag on the body moves it, and the
// kvxsetup program opens the same way and saves and ends when the window is
// closed. On a bare server, under a window manager, and as the plain
// rectangular window that a display without shapes gets. And the kvxsetup
// program starting the game in the demo game directory.
#include "launcher_test_support.h"

#include "platform/app_window.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_test_support.h"
#include "platform/tests/wait_for_state.h"
#include "png_file.h"
#include "setup/launcher_loop.h"
#include "tools/testing/virtual_desktop.h"


#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using namespace launcher_test;

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kFrameSize = 512;
// Waits for a window end as soon as it shows; only a fault reaches the limit.
constexpr int kWindowWaitMs = 60000;

struct DesktopCase {
  const char* name;
  bool windowManager;
  bool plainWindow;  // the launcher's window opened again without its shape
};

constexpr DesktopCase kDesktops[] = {
    {"Bare", false, false},
    {"WindowManager", true, false},
    {"PlainWindow", false, true},
};

class LauncherDesktopTest : public ::testing::TestWithParam<DesktopCase> {
 protected:
  void SetUp() override {
    DesktopOptions options;
    options.width = kScreenWidth;
    options.height = kScreenHeight;
    options.windowManager = GetParam().windowManager;
    desktop_ = std::make_unique<VirtualDesktop>(options);
    ASSERT_TRUE(desktop_->ok()) << desktop_->error();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) c = c == '/' ? '-' : c;
    dir_ = MakeScratchDirectory(name);
  }
  void TearDown() override {
    if (program_ > 0) FinishCommand(program_, 0);
    if (opened_) {
      ReleaseLauncherUI();
      FreeLauncherTexts();
      platform::Get().appWindow->Close();
      platform::sdl::testing::QuitVideo();
    }
    desktop_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Opens the launcher's window in this process, on the desktop.
  void OpenLauncher() {
    desktop_->UseInThisProcess();
    platform::Install(&platform::sdl::Instance());
    SetGameDirectory(dir_.string());
    LauncherFailure failure;
    opened_ = true;
    ASSERT_TRUE(OnInitDialog(failure)) << failure.text;
    platform::AppWindow& window = *platform::Get().appWindow;
    if (GetParam().plainWindow) {
      // Where the display cannot shape windows the same request gives a
      // plain window; here it is asked for directly.
      std::string error;
      int x = (kScreenWidth - kFrameSize) / 2, y = (kScreenHeight - kFrameSize) / 2;
      ASSERT_TRUE(window.Open(kLauncherTitle, x, y, kFrameSize, kFrameSize, {}, &error)) << error;
    }
    ASSERT_EQ(window.IsShaped(), !GetParam().plainWindow);
    bool found = false;
    shown_ = desktop_->WaitForWindow(kLauncherTitle, kWindowWaitMs, &found);
    ASSERT_TRUE(found) << "the window is not shown";
  }

  // Does a pointer action on the desktop and runs the window until the
  // event the action sends it has come in and every mouse event has been
  // handled, however long the server and the window take to get there.
  void PointerAction(const std::string& actions) {
    const int before = platform::sdl::testing::MouseEventsCounted();
    ASSERT_EQ(desktop_->Run("xdotool " + actions + " 2>&1").exitCode, 0) << "xdotool " << actions;
    ASSERT_TRUE(WaitForState([&] {
      PumpDialogOnce();
      return platform::sdl::testing::MouseEventsCounted() > before && !platform::sdl::testing::MouseEventsQueued();
    })) << "the window never handled xdotool " << actions;
  }

  std::unique_ptr<VirtualDesktop> desktop_;
  fs::path dir_;
  bool opened_ = false;
  DesktopWindow shown_;
  pid_t program_ = -1;
};

void ExpectCentredOnTheScreen(const DesktopWindow& w) {
  EXPECT_TRUE(w.viewable);
  EXPECT_EQ(w.width, kFrameSize);
  EXPECT_EQ(w.height, kFrameSize);
  EXPECT_EQ(w.x, (kScreenWidth - kFrameSize) / 2);
  EXPECT_EQ(w.y, (kScreenHeight - kFrameSize) / 2);
}

bool Near(uint32_t a, uint32_t b) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 2) return false;
  return true;
}

TEST_P(LauncherDesktopTest, TheWindowIsCentredWithItsShapeAndShowsTheLaunchersPicture) {
  ASSERT_NO_FATAL_FAILURE(OpenLauncher());
  ExpectCentredOnTheScreen(shown_);

  EnterGoldenFrameState();
  OnPaint();
  std::vector<uint32_t> golden;
  int gw = 0, gh = 0;
  ASSERT_TRUE(ReadPng(GoldenFramePath(), golden, gw, gh));
  ASSERT_EQ(gw, kFrameSize);
  ScreenImage screen;
  std::string error;
  ASSERT_TRUE(desktop_->Capture(screen, &error)) << error;
  ASSERT_EQ(screen.width, kScreenWidth);

  // Inside the shape the screen shows the frame; outside it the bare
  // screen, unless the window is a plain rectangle.
  std::vector<uint8_t> shape = BuildWindowRegion();
  size_t wrongInside = 0, wrongOutside = 0, outside = 0;
  for (int y = 0; y < kFrameSize; ++y)
    for (int x = 0; x < kFrameSize; ++x) {
      size_t i = static_cast<size_t>(y) * kFrameSize + x;
      uint32_t seen = screen.At(shown_.x + x, shown_.y + y);
      bool inShape = shape[i] || GetParam().plainWindow;
      if (inShape) {
        wrongInside += !Near(seen, golden[i]);
      } else {
        ++outside;
        wrongOutside += seen != kDesktopBackground;
      }
    }
  EXPECT_EQ(wrongInside, 0u);
  EXPECT_EQ(wrongOutside, 0u);
  if (!GetParam().plainWindow) {
    EXPECT_GT(outside, 1000u);  // the shape leaves the corners out
  }
}

TEST_P(LauncherDesktopTest, DraggingTheBodyMovesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(OpenLauncher());
  const int bodyX = 250, bodyY = 300;
  ASSERT_EQ(HitTestMask(bodyX, bodyY), kHitBody);
  int x = shown_.x + bodyX, y = shown_.y + bodyY;
  platform::sdl::testing::CountMouseEvents();
  ASSERT_NO_FATAL_FAILURE(PointerAction("mousemove " + std::to_string(x) + " " + std::to_string(y)));
  ASSERT_NO_FATAL_FAILURE(PointerAction("mousedown 1"));
  // The drag starts with the first move of the held button and follows the
  // pointer from there.
  ASSERT_NO_FATAL_FAILURE(PointerAction("mousemove " + std::to_string(x + 1) + " " + std::to_string(y + 1)));
  ASSERT_NO_FATAL_FAILURE(PointerAction("mousemove " + std::to_string(x + 41) + " " + std::to_string(y - 29)));
  ASSERT_NO_FATAL_FAILURE(PointerAction("mouseup 1"));
  // The window manager (when there is one) places the window in its own time.
  DesktopWindow moved;
  WaitForState([&] {
    PumpDialogOnce();
    moved = desktop_->Query(kLauncherTitle);
    return moved.x == shown_.x + 40 && moved.y == shown_.y - 30;
  });
  EXPECT_TRUE(moved.viewable);
  EXPECT_EQ(moved.x, shown_.x + 40);
  EXPECT_EQ(moved.y, shown_.y - 30);
}

// The kvxsetup program as a user starts it (always with its shape).
using LauncherProgramDesktopTest = LauncherDesktopTest;

TEST_P(LauncherProgramDesktopTest, OpensCentredAndSavesWhenItsWindowIsClosed) {
  const char* bin = std::getenv("KVXSETUP_BIN");
  ASSERT_NE(bin, nullptr);
  program_ = StartCommand(desktop_->Environment() +
                          " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KVX_NO_MESSAGEBOX=1 exec '" + bin + "' '" +
                          dir_.string() + "' > '" + (dir_ / "output.txt").string() + "' 2>&1");
  ASSERT_GT(program_, 0);
  bool found = false;
  DesktopWindow w = desktop_->WaitForWindow(kLauncherTitle, kWindowWaitMs, &found, program_);
  ASSERT_TRUE(found) << ReadFile(dir_ / "output.txt");
  ExpectCentredOnTheScreen(w);

  ASSERT_TRUE(desktop_->RequestClose(w));
  int exitCode = FinishCommand(program_, 30);
  program_ = -1;
  EXPECT_EQ(exitCode, 0) << ReadFile(dir_ / "output.txt");
  EXPECT_NE(ReadFile(dir_ / "Config.ini").find("| Configuration File for Quellmire|"), std::string::npos);
}

bool WaitForOutput(const fs::path& file, const std::string& text, int seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (ReadFile(file).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The demo game directory as the build makes it, started from the kvxsetup
// program by a click on Launch, with no Config.ini: the launcher writes its
// own defaults, the game opens its window, comes up to its main menu, and
// ends when its window is closed; then the launcher is closed.
TEST(LauncherDemoDesktopTest, LaunchStartsTheDemoGameInItsWindow) {
  const char* bin = std::getenv("KVXSETUP_BIN");
  const char* game = std::getenv("KVX_GAME_DIR");
  ASSERT_NE(bin, nullptr);
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(fs::exists(fs::path(game) / "Datas" / "Gens.gtz")) << "the demo game directory is not built: " << game;
  DesktopOptions options;
  options.width = kScreenWidth;
  options.height = kScreenHeight;
  VirtualDesktop desktop(options);
  ASSERT_TRUE(desktop.ok()) << desktop.error();
  // A copy (the game program's link followed), so that the settings the
  // two programs write stay in it.
  const fs::path dir = MakeScratchDirectory("demo");
  fs::remove_all(dir);
  fs::copy(game, dir, fs::copy_options::recursive);
  fs::remove(dir / "Config.ini");
  fs::remove(dir / "KVXSemaphore.lock");
  const fs::path output = dir / "output.txt";
  struct Cleanup {
    fs::path dir;
    pid_t program = -1;
    ~Cleanup() {
      if (program > 0) FinishCommand(program, 0);
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{dir};

  // Where Launch is on the launcher's picture.
  std::string error;
  ASSERT_TRUE(CreateFrameBuffer(&error)) << error;
  ASSERT_TRUE(LayoutElements());
  int launchX = 0, launchY = 0;
  const bool launchFound = FindElement(kLaunchButton, launchX, launchY);
  ReleaseLauncherUI();
  ASSERT_TRUE(launchFound);

  // The game inherits the environment and the output: its own runtime
  // directory keeps its single-instance lock apart.
  cleanup.program = StartCommand(desktop.Environment() + " XDG_RUNTIME_DIR='" + dir.string() +
                                 "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null"
                                 " KVX_NO_MESSAGEBOX=1 KVX_DEBUG_STDERR=1 KVX_PLATFORM= exec '" + bin + "' '" +
                                 dir.string() + "' > '" + output.string() + "' 2>&1");
  ASSERT_GT(cleanup.program, 0);
  bool found = false;
  const DesktopWindow launcher = desktop.WaitForWindow(kLauncherTitle, kWindowWaitMs, &found, cleanup.program);
  ASSERT_TRUE(found) << ReadFile(output);
  const std::string at = std::to_string(launcher.x + launchX) + " " + std::to_string(launcher.y + launchY);
  ASSERT_EQ(desktop.Run("xdotool mousemove " + at + " click 1 2>&1").exitCode, 0);

  const DesktopWindow shown = desktop.WaitForWindow("KVX", 60000, &found, cleanup.program);
  ASSERT_TRUE(found) << "no game window: " << ReadFile(output);
  EXPECT_TRUE(shown.viewable);
  ASSERT_TRUE(WaitForOutput(output, "Menus built on the main panel", 90)) << ReadFile(output);
  EXPECT_NE(ReadFile(dir / "Config.ini").find("Language = Uk\r\n"), std::string::npos) << "the launcher's defaults";

  // The game ends with its window; the launcher, back, ends with its own.
  ASSERT_TRUE(desktop.RequestClose(shown));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!desktop.Query("KVX").id.empty() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(desktop.Query("KVX").id.empty()) << "the game window stays: " << ReadFile(output);
  ASSERT_TRUE(desktop.RequestClose(desktop.Query(kLauncherTitle)));
  EXPECT_EQ(FinishCommand(cleanup.program, 30), 0) << ReadFile(output);
  cleanup.program = -1;
  EXPECT_EQ(ReadFile(output).find("could not be started"), std::string::npos) << ReadFile(output);
}

std::string CaseName(const ::testing::TestParamInfo<DesktopCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Desktops, LauncherDesktopTest, ::testing::ValuesIn(kDesktops), CaseName);
INSTANTIATE_TEST_SUITE_P(Desktops, LauncherProgramDesktopTest, ::testing::Values(kDesktops[0], kDesktops[1]),
                         CaseName);

}  // namespace
