// Shared set-up of the game tests.
#include "shell/game/tests/game_test_env.h"

#include "frontend/loading_screen.h"
#include "frontend/menu_system.h"
#include "hud/text_database.h"
#include "platform/atomic_file.h"
#include "platform/fake/fake_platform.h"
#include "script/level_script_data.h"
#include "resources/archive_builder.h"
#include "shell/clock.h"
#include "shell/game/frame_task.h"
#include "shell/frame_state.h"
#include "shell/game/game_hooks.h"
#include "media/game/movie_task.h"
#include "shell/input/input_dispatch.h"
#include "shell/scheduler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// ResetGameForTest does not empty this log, so a test that compares it has to clear it first.
std::vector<int> LoadingProgressLog;
void RecordLoadingProgress(int value) { LoadingProgressLog.push_back(value); }

// The fake platform is installed and its time set before ClockInit, so that the clock starts from
// the fake time. Both observers are set to null here, so a test must install its own after this
// call, not before.
void ResetGameForTest(double time) {
  platform::fake::Use();
  platform::fake::Reset();
  platform::fake::SetAutoStep(0);
  platform::fake::SetTime(time);
  ClockInit();
  ResetTaskLoopForTests();
  ResetFrameStateForTests();
  LevelChangeRequested = 0;
  KeyWaitPending = 0;
  GameTime = GameClock{};
  FrameGameTime = 0.0;
  FrameStepObserver = nullptr;
  LoadingProgressObserver = nullptr;
  LastKeyCode = 0;
  InstallGameHooks();
}

// Tasks are stopped before the task loop is reset, and the menu task before its menus are
// destroyed. Dropping the observers keeps later tests from reporting to this one.
void StopGameTasks() {
  FrameTask.Stop();
  MenuTask.Stop();
  DestroyMenus();
  MoviePlaybackTask.Stop();
  ResetTaskLoopForTests();
  FrameStepObserver = nullptr;
  LoadingProgressObserver = nullptr;
}

// The order matters: the start-up tests expect archives to be registered in this sequence. An
// empty third field means the archive has no separate index file.
const std::vector<StartupArchive>& StartupArchives() {
  static const std::vector<StartupArchive> list = {
      {"Voices", "Datas/Us.gtz", "Datas/Us.str"},
      {"Texts", "Datas/UsTxt.gtz", ""},
      {"Menus", "Datas/Menus.gtz", ""},
      {"Sound", "Datas/sound.gtz", "Datas/sound.str"},
      {"Book", "Datas/Books.gtz", "Datas/Books.str"},
      {"Persos", "Datas/persos.gtz", "Datas/persos.str"},
      {"Objects", "Datas/objects.gtz", ""},
      {"Trajects", "Datas/Trajects.gtz", ""},
      {"Gens", "Datas/Gens.gtz", ""},
  };
  return list;
}

// Works only inside a running test, whose name goes into the path; the process id keeps parallel
// runs apart. The working directory changes because the game's paths, such as "Datas/Us.gtz", are
// relative.
GameDirectory::GameDirectory() {
  char buf[4096];
  previous_ = getcwd(buf, sizeof buf) ? buf : ".";
  path_ = (fs::temp_directory_path() /
           ("kvx_game_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
              .string();
  fs::remove_all(path_);
  fs::create_directories(path_ + "/Datas");
  EXPECT_EQ(chdir(path_.c_str()), 0);
}

GameDirectory::~GameDirectory() {
  // Leaves the directory before deleting it, so the process is not left in one that no longer
  // exists.
  EXPECT_EQ(chdir(previous_.c_str()), 0);
  fs::remove_all(path_);
}

void GameDirectory::WriteFile(const std::string& relative, const std::string& bytes) {
  fs::path p = fs::path(path_) / relative;
  fs::create_directories(p.parent_path());
  // Binary mode keeps the bytes unchanged, so the size on disk equals bytes.size().
  std::ofstream(p, std::ios::binary) << bytes;
}

void GameDirectory::WriteArchives(const std::string& skip) {
  for (const StartupArchive& a : StartupArchives()) {
    if (skip == a.name) continue;
    ArchiveSourceDirectory root;
    root.name = "DATAS";
    root.AddFile("README.TXT", std::string_view("demo"));
    BuiltArchive built = BuildArchive({root});
    std::string error;
    // A failed ASSERT returns from this function only; the calling test carries on.
    ASSERT_TRUE(platform::WriteFileAtomically(path_ + "/" + a.archive, built.gtz, &error)) << error;
    if (*a.index) {
      ASSERT_TRUE(platform::WriteFileAtomically(path_ + "/" + a.index, built.str, &error)) << error;
    }
  }
  // The language's texts, on the disk beside the archives.
  TextDatabaseFile texts;
  texts.records.push_back({1700001, "Pause", "", false, {}, {}});
  texts.records.push_back({1700002, "Press F1 to see the keys", "", false, {}, {}});
  std::string error;
  // The texts are written whichever archive is skipped, even "Texts".
  fs::create_directories(fs::path(path_) / "datas/textes");
  ASSERT_TRUE(platform::WriteFileAtomically(path_ + "/datas/textes/Us.dit", WriteTextDatabase(texts), &error)) << error;
}
