// The launcher on the real (sdl) backend, headless: the window opens and
// shows the frame, a click on Launch runs a stand-in game in the game
// directory and the settings it leaves are read back, Quit saves and ends
// with code 0; and the kvxsetup program itself.
#include "launcher_test_support.h"

#include "platform/app_window.h"
#include "platform/sdl/sdl_app_window.h"
#include "platform/sdl/sdl_platform.h"
#include "png_file.h"
#include "tools/testing/run_command.h"
#include "setup/launcher_app.h"
#include "setup/launcher_loop.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace launcher_test;
using platform::sdl::PushedMouse;

// The fixture puts the real SDL backend under the launcher and gives each test an empty game
// directory. The tests drive it with queued mouse events, which are handled when the dialog loop
// is pumped, and judge the outcome by the launcher's globals and the files left in that directory.
// Two tests run the kvxsetup program as a separate process instead, where just its exit code,
// output and files can be checked. The backend and its event queue are shared by the tests of one
// process, so the set-up starts by emptying the queue.
class LauncherSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Install(&platform::sdl::Instance());
    dir_ = MakeScratchDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Mouse events left over from an earlier test would otherwise reach this test's window as
    // clicks.
    platform::sdl::FlushAppWindowEvents();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Runs the window until `done` holds; only a fault reaches the limit, a
  // minute, however slowly the machine runs the programs involved.
  template <typename Done>
  bool PumpUntil(Done done) {
    // The condition is tested before the deadline, so one that already holds pumps nothing and
    // succeeds at once.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      PumpDialogOnce();
    }
    return true;
  }
  // This queues the events without handling them: they take effect at the next pump, so a click
  // can be placed before the loop starts.
  static void ClickAt(int x, int y) {
    platform::sdl::PushAppWindowMouse(PushedMouse::Move, x, y, false);
    platform::sdl::PushAppWindowMouse(PushedMouse::LeftDown, x, y, true);
    platform::sdl::PushAppWindowMouse(PushedMouse::LeftUp, x, y, false);
  }
  fs::path dir_;
};

// The frame after hovering Launch for eight ticks, with a fixed seed.
void CompareWithGolden(const std::vector<uint32_t>& shown) {
  std::string golden = GoldenFramePath();
  // In update mode the frame is written and compared with nothing, so the run that renews the
  // image proves nothing about it.
  if (std::getenv("KVX_UPDATE_GOLDEN")) {
    ASSERT_TRUE(WritePng(golden, shown, 512, 512));
    return;
  }
  std::vector<uint32_t> expected;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPng(golden, expected, w, h)) << golden << " (KVX_UPDATE_GOLDEN=1 writes it)";
  ASSERT_EQ(w, 512);
  ASSERT_EQ(h, 512);
  // A pixel counts once however many of its channels differ, and a difference of up to 2 levels
  // passes. The top byte is not compared. An index of 1030 is reported as column 6, row 2.
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    for (int s = 0; s < 24; s += 8)
      if (std::abs(int((shown[i] >> s) & 0xFF) - int((expected[i] >> s) & 0xFF)) > 2) {
        if (differing++ == 0) first = i;
        break;
      }
  EXPECT_EQ(differing, 0u) << "first at " << first % 512 << "," << first / 512;
}

TEST_F(LauncherSdlTest, LaunchRunsTheGameWaitsAndReadsItsSettings) {
  const char* standIn = std::getenv("KVX_STAND_IN_GAME");
  ASSERT_NE(standIn, nullptr);
  fs::copy_file(standIn, dir_ / "KVX");
  // The launcher starts a file named KVX in the game directory; this makes the copy executable
  // whatever mode its source had.
  fs::permissions(dir_ / "KVX", fs::perms::owner_all);

  SetGameDirectory(dir_.string());
  LauncherFailure failure;
  ASSERT_TRUE(OnInitDialog(failure)) << failure.text;
  platform::AppWindow& window = *platform::Get().appWindow;
  ASSERT_TRUE(window.IsOpen());

  EnterGoldenFrameState();
  OnPaint();
  std::vector<uint32_t> shown = window.ReadBack();
  ASSERT_EQ(shown.size(), 512u * 512u);
  // The window must show the launcher's own frame bit for bit; the tolerance applies only to the
  // stored image.
  EXPECT_EQ(shown, LauncherFrame.frame);
  CompareWithGolden(shown);

  ClickAt(418, 342);
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(dir_ / "cwd.txt") && ConfigSettings.generalVolume == 33; }));
  EXPECT_EQ(ReadFile(dir_ / "cwd.txt"), dir_.string());
  std::string seen = ReadFile(dir_ / "seen-config.txt");
  EXPECT_NE(seen.find("| Configuration File for Quellmire|"), std::string::npos);
  EXPECT_NE(seen.find("SoundQuality = HIGH"), std::string::npos);
  EXPECT_EQ(ConfigSettings.soundQuality, 1);
  EXPECT_EQ(FindSlider(kGeneralVolumeSlider)->position, 33);
  EXPECT_EQ(FindCheckBox(kSoundLowBox)->checked, 1);

  ClickAt(153, 401);
  ASSERT_TRUE(PumpUntil([] { return LauncherDialog.ended; }));
  EXPECT_TRUE(OnDestroy());
  window.Close();
  std::string written = ReadFile(dir_ / "Config.ini");
  EXPECT_NE(written.find("GeneralVolume = 33\r\n"), std::string::npos);
  EXPECT_NE(written.find("SoundQuality = LOW\r\n"), std::string::npos);
}

TEST_F(LauncherSdlTest, QuitSavesAndEndsWithCodeZero) {
  // RunLauncher returns only when the dialog has ended, so the click on Quit must already be
  // waiting in the queue.
  ClickAt(153, 401);
  EXPECT_EQ(RunLauncher(dir_.string()), 0);
  EXPECT_NE(ReadFile(dir_ / "Config.ini").find("Language = Uk\r\n"), std::string::npos);
}

TEST_F(LauncherSdlTest, TheGameThatIsNotThereIsReported) {
  SetGameDirectory(dir_.string());
  LauncherFailure failure;
  ASSERT_TRUE(OnInitDialog(failure)) << failure.text;
  ::testing::internal::CaptureStderr();
  StartGame();  // headless: the box goes to standard error
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("The game could not be started: cannot start " + dir_.string() + "/KVX"), std::string::npos)
      << said;
  // The settings are saved even though the start fails, so the user's choices are not lost with
  // it.
  EXPECT_TRUE(fs::exists(dir_ / "Config.ini"));
  ReleaseLauncherUI();
  FreeLauncherTexts();
  platform::Get().appWindow->Close();
}

// True once the program (not the forked copy of this test) handles SIGTERM.
bool CatchesSigterm(pid_t pid, const fs::path& program) {
  std::error_code ec;
  // Between fork and exec the child still runs the test's own binary, whose signal handling says
  // nothing about the program. Both paths are resolved, so a link in the given path does not
  // matter.
  fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  if (ec || exe != fs::canonical(program, ec)) return false;
  std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
  size_t at = status.find("SigCgt:");
  if (at == std::string::npos) return false;
  // The mask is hexadecimal, with signal n at bit n - 1: SIGTERM is 15, so the bit tested is
  // 0x4000.
  unsigned long long mask = std::strtoull(status.c_str() + at + 7, nullptr, 16);
  return (mask >> (SIGTERM - 1)) & 1;
}

TEST_F(LauncherSdlTest, TheProgramSavesWhenTheSystemClosesIt) {
  const char* bin = std::getenv("KVXSETUP_BIN");
  ASSERT_NE(bin, nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string d = dir_.string();
    execl(bin, bin, d.c_str(), static_cast<char*>(nullptr));
    // Reached only if exec fails. It leaves without running the test framework's exit code in the
    // child, and 127 then fails the check for code 0.
    _exit(127);
  }
  // Once the program takes SIGTERM (a minute at most: only a fault reaches it).
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // A SIGTERM that arrives before the handler is installed would kill the program outright, and it
  // would not count as a normal exit below.
  while (!CatchesSigterm(pid, bin) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(ReadFile(dir_ / "Config.ini").find("| Configuration File for Quellmire|"), std::string::npos);
}

TEST_F(LauncherSdlTest, TheProgramStopsOnAnOversizedConfigFile) {
  const char* bin = std::getenv("KVXSETUP_BIN");
  ASSERT_NE(bin, nullptr);
  std::string big(6000, '/');
  WriteFile(dir_ / "Config.ini", big);
  // The quotes keep the directory one shell argument, and the redirection brings the error message
  // into the captured output.
  std::string command = std::string(bin) + " '" + dir_.string() + "' 2>&1";
  CommandResult run = RunCommand(command);
  const std::string& out = run.output;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(out.find("size of config.in is too big!"), std::string::npos) << out;
  // The rejected file must stay byte for byte as it was, not be replaced by defaults.
  EXPECT_EQ(ReadFile(dir_ / "Config.ini"), big);
}

}  // namespace
