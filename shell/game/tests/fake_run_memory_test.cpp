// The game on the fake platform keeps bounded records (the device's calls
// of its last frames): a run of 14,000 frames peaks within a tenth of the
// memory of a run of 7,000, measured as each child's peak resident size.
#include "shell/game/tests/startup_screen_frames.h"
#include "tools/testing/real_backend_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct FakeRun {
  int exitCode = -1;  // -1: killed, or no normal exit
  long peakKb = 0;    // the child's peak resident set
  std::string output;
};

// KVX on the fake platform in `dir`, a new game taken in the main menu,
// until the script's close `frames` frames into the game; ended after ten
// minutes if it has not ended by itself.
FakeRun RunFrames(const std::string& bin, const fs::path& dir, int frames) {
  FakeRun run;
  const fs::path log = dir / "output.txt";
  const std::string script = AfterStartupScreens("frame=" + std::to_string(frames) + " close");
  const pid_t game = fork();
  if (game < 0) return run;
  if (game == 0) {
    if (chdir(dir.c_str()) != 0) _exit(99);
    setenv("KVX_PLATFORM", "fake", 1);
    setenv("KVX_FAKE_SCRIPT", script.c_str(), 1);
    // One malloc arena: with one per thread, what the peak holds depends on
    // how the game's, the movie's and the sound's threads happened to
    // overlap, which a busy machine changes by a few per cent.
    setenv("MALLOC_ARENA_MAX", "1", 1);
    FILE* out = std::freopen(log.c_str(), "w", stderr);
    if (!out || dup2(fileno(stderr), 1) < 0) _exit(97);
    execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  rusage usage{};
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  pid_t ended = 0;
  while ((ended = wait4(game, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (ended == 0) {
    kill(game, SIGKILL);
    wait4(game, &status, 0, &usage);
  }
  std::ifstream in(log);
  std::ostringstream text;
  text << in.rdbuf();
  run.output = text.str();
  run.peakKb = usage.ru_maxrss;
  if (ended == game && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

// Both runs close well past the small level's end (about 4,050 frames),
// where the in-game menu is built, so both hold the same things and only
// the frames differ. Not at 5,000: a run closed there peaks about 6 % below
// runs closed at 4,500, 6,000 or any later frame (what the game holds when
// the script closes it differs there), which left the comparison with
// 10,000 frames within a per cent or two of its bound.
TEST(FakeRunMemory, FourteenThousandFramesPeakWithinATenthOfSevenThousand) {
  const char* bin = std::getenv("KVX_BIN");
  const char* game = std::getenv("KVX_GAME_DIR");
  ASSERT_NE(bin, nullptr);
  ASSERT_NE(game, nullptr);
  const fs::path dir = fs::temp_directory_path() / ("kvx_fake_memory_" + std::to_string(::getpid()));
  CopyGameDirectoryForARun(game, dir);

  const FakeRun shortRun = RunFrames(bin, dir, 7000);
  const FakeRun longRun = RunFrames(bin, dir, 14000);
  fs::remove_all(dir);
  ASSERT_EQ(shortRun.exitCode, 0) << shortRun.output;
  ASSERT_EQ(longRun.exitCode, 0) << longRun.output;
  EXPECT_GT(shortRun.peakKb, 0);
  EXPECT_LE(longRun.peakKb, shortRun.peakKb + shortRun.peakKb / 10)
      << "7,000 frames: " << shortRun.peakKb << " KB, 14,000 frames: " << longRun.peakKb << " KB";
  std::printf("peak resident size: %ld KB after 7,000 frames, %ld KB after 14,000\n", shortRun.peakKb,
              longRun.peakKb);
}

}  // namespace
