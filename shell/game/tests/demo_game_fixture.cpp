#include "shell/game/tests/demo_game_fixture.h"

#include "characters/perso.h"
#include "math/frame.h"
#include "frontend/menu_system.h"
#include "media/game/movie_task.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "shell/clock.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_startup.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"
#include "shell/scheduler.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Every demo game starts from this seed; a test that needs its own draws
// seeds again once the game has started.
constexpr uint32_t kDemoGameSeed = 1;
}  // namespace

void DemoGameTest::StartDemoGame(const char* gameDirVariable, const std::string& requiredFile,
                                 const std::function<void()>& beforeNewGame) {
  const char* game = std::getenv(gameDirVariable);
  ASSERT_NE(game, nullptr) << gameDirVariable;
  if (!requiredFile.empty()) {
    ASSERT_TRUE(fs::exists(fs::path(game) / requiredFile)) << "the demo game directory is not built: " << game;
  }
  char buf[4096];
  previous_ = getcwd(buf, sizeof buf) ? buf : ".";
  dir_ = fs::temp_directory_path() / ("kvx_demo_" + std::to_string(::getpid()) + "_" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir_);
  fs::copy(game, dir_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  fs::remove(dir_ / "Config.ini");
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  // The fake single-instance lock of this process, apart from other test
  // programs that start the game in their own directories.
  setenv("KVX_FAKE_LOCK_DIR", dir_.c_str(), 1);
  platform::fake::Use();
  platform::fake::Reset();
  // The random stream is the process's own: without a seed here, each run
  // would play on from wherever the tests before it left the stream.
  platform::SRand(kDemoGameSeed);
  platform::fake::SetAutoStep(0);
  platform::fake::SetTime(100.0);
  ClockInit();
  ResetTaskLoopForTests();
  ResetFrameStateForTests();
  if (beforeStartup_) beforeStartup_();
  GameStartup(nullptr);
  started_ = true;
  MoviePlaybackTask.Stop();
  if (beforeNewGame) beforeNewGame();
  StartNewGame();
  ASSERT_NE(HeroPerso, nullptr);
}

void DemoGameTest::TearDown() {
  if (started_) GameShutdown(nullptr);
  unsetenv("KVX_FAKE_LOCK_DIR");
  FrameTask.Stop();
  MenuTask.Stop();
  MoviePlaybackTask.Stop();
  ResetTaskLoopForTests();
  std::memset(KeyStateTable, 0, sizeof KeyStateTable);
  // The last mouse motion stays in the dispatch's deltas; the next test's
  // frames do not dispatch input and would read it as the player's.
  ResetInputState();
  if (!previous_.empty()) {
    EXPECT_EQ(chdir(previous_.c_str()), 0);
  }
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

Vec3 DemoHeroFacing() {
  Vec3 ahead;
  FrameRotateToWorld(&ahead, &HeroPerso->model.nodes.front()->frame, Vec3{0.0f, 0.0f, -1.0f});
  const float len = std::hypot(ahead.x, ahead.z);
  return Vec3{ahead.x / len, 0.0f, ahead.z / len};
}
