// Start-up and shutdown in one process on the fake platform: the loading
// progress, the archives in their order, Config.ini, and a clean shutdown
// after a failed start-up.
#include "shell/game/game_startup.h"

#include "frontend/loading_screen.h"
#include "hud/text_manager.h"
#include "media/game/movie_task.h"
#include "media/game/sound_manager.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "render/material.h"
#include "render/render_services.h"
#include "resources/archive_manager.h"
#include "shell/config_file.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_managers.h"
#include "view/view_services.h"
#include "shell/game/tests/game_test_env.h"
#include "resources/level/tests/level_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

// The directory is a member, so it exists before SetUp and is deleted only after TearDown. The
// shutdown in TearDown therefore still runs inside it, and a Config.ini written there goes away
// with it.
class GameStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameForTest();
    LoadingProgressLog.clear();
    LoadingProgressObserver = &RecordLoadingProgress;
  }
  // Runs even after tests that have already shut the game down, so GameShutdown has to accept a
  // repeated call.
  void TearDown() override {
    GameShutdown(nullptr);
    StopGameTasks();
  }
  GameDirectory dir_;
};

TEST_F(GameStartupTest, LoadsInOrderAndStartsTheLogoMovie) {
  dir_.WriteArchives();
  GameStartup(nullptr);
  // The observer logs every report, so this pins the number of steps as well as their order; 35
  // appears twice because two reports carry that value.
  EXPECT_EQ(LoadingProgressLog, (std::vector<int>{0, 10, 20, 25, 30, 35, 35, 40, 50, 55, 60, 75, 90, 100}));
  for (const StartupArchive& a : StartupArchives())
    EXPECT_NE(TheArchiveManager().FindArchive(a.name), nullptr) << a.name;
  for (int i = 0; i < kGameManagerCount; ++i) EXPECT_TRUE(GameManagerExists(i)) << i;
  EXPECT_EQ(GameOptionFlags, kOptionSceneDrawing | kOptionLightingHigh | kOptionSlowMotion);
  EXPECT_TRUE(MoviePlaybackTask.active);
  EXPECT_TRUE(GameSoundManager.active());
  EXPECT_FALSE(platform::fake::CursorShown());
}

TEST_F(GameStartupTest, RegistersTheArchivesInTheirOrder) {
  // With one archive missing, start-up stops there: every archive before it
  // is registered and none after it.
  const auto& archives = StartupArchives();
  // With "Sound" missing, at index 3, Voices, Texts and Menus must be registered, while Sound and
  // the six after it must not.
  for (size_t missing = 0; missing < archives.size(); ++missing) {
    dir_.WriteArchives(archives[missing].name);
    EXPECT_THROW(GameStartup(nullptr), std::runtime_error) << archives[missing].name;
    for (size_t i = 0; i < archives.size(); ++i) {
      bool registered = TheArchiveManager().FindArchive(archives[i].name) != nullptr;
      EXPECT_EQ(registered, i < missing) << archives[i].name << " with " << archives[missing].name
                                         << " missing";
    }
    GameShutdown(nullptr);
    // WriteArchives skips a missing archive but does not delete an existing file, so the last
    // round's copy would remain and start-up would not fail where expected.
    std::filesystem::remove_all(dir_.path() + "/Datas");
    std::filesystem::create_directories(dir_.path() + "/Datas");
  }
}

TEST_F(GameStartupTest, WithoutConfigIniTheDefaultsAreWrittenAtExit) {
  dir_.WriteArchives();
  // The directory is new and the test writes no Config.ini, so the one found later can only come
  // from the game.
  GameStartup(nullptr);
  GameShutdown(nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() + "/Config.ini"));
  EXPECT_EQ(ConfigSettings.resolutionWidth, 640);
  EXPECT_TRUE(platform::fake::CursorShown());
  for (int i = 0; i < kGameManagerCount; ++i) EXPECT_FALSE(GameManagerExists(i)) << i;
}

TEST_F(GameStartupTest, AFailedStartShutsDownWithoutThrowing) {
  // Voices is the first archive: the texts are not loaded yet.
  dir_.WriteArchives("Voices");
  EXPECT_THROW(GameStartup(nullptr), std::runtime_error);
  EXPECT_NO_THROW(GameShutdown(nullptr));
  EXPECT_TRUE(platform::fake::CursorShown());
  for (int i = 0; i < kGameManagerCount; ++i) EXPECT_FALSE(GameManagerExists(i)) << i;
  EXPECT_EQ(TheArchiveManager().FindArchive("Voices"), nullptr);
  // A second shutdown has nothing left to do.
  EXPECT_NO_THROW(GameShutdown(nullptr));
}

TEST_F(GameStartupTest, AnUnreadableConfigIniIsLeftAsItIs) {
  const std::string big(5001, ' ');
  dir_.WriteFile("Config.ini", big);
  // All archives are present, which leaves the oversized Config.ini as the reason for the throw.
  dir_.WriteArchives();
  EXPECT_THROW(GameStartup(nullptr), std::runtime_error);
  GameShutdown(nullptr);
  // Default settings written over the file at shutdown would change its size from 5001 bytes.
  EXPECT_EQ(std::filesystem::file_size(dir_.path() + "/Config.ini"), big.size());
}

TEST_F(GameStartupTest, ANewResolutionTakesEffectAtTheNextLevelLoad) {
  dir_.WriteArchives();
  WriteTestLevels({25});
  GameStartup(nullptr);
  ConfigSettings.resolutionWidth = 800;
  ConfigSettings.resolutionHeight = 600;
  // ConfigSettings holds the resolution asked for and ScreenWidth the one in use; they differ
  // until StartNewGame loads a level.
  EXPECT_EQ(ScreenWidth, 640);
  StartNewGame();
  EXPECT_EQ(ScreenWidth, 800);
  EXPECT_EQ(ScreenHeight, 600);
}

TEST_F(GameStartupTest, TheClosingPicturesDrawEachFrameInItsOwnScene) {
  dir_.WriteArchives();
  GameStartup(nullptr);
  // A polygon left queued by an earlier frame is not drawn again: the frame
  // routine empties the lists before it draws.
  Material left;
  DeferredPolygon stale;
  stale.vertexCount = 3;
  stale.material = &left;
  // Gives the stale polygon the three vertices its count promises.
  GlobalMeshRenderer.deferredVertices.resize(3);
  GlobalMeshRenderer.translucentPolygons.push_back(stale);
  // Cleared after start-up, so that the first BeginScene found below belongs to the shutdown.
  platform::fake::ClearDisplayCalls();
  GameShutdown(nullptr);
  const std::vector<std::string>& calls = platform::fake::DisplayCalls();
  const auto begin = std::find(calls.begin(), calls.end(), "BeginScene");
  ASSERT_NE(begin, calls.end());
  // The search starts at the first BeginScene, so the range covers one scene only. Had the stale
  // polygon been drawn in it, the count of DrawPrimitive calls would be above 4.
  const auto end = std::find(begin, calls.end(), "EndScene");
  EXPECT_NE(end, calls.end());
  // The frame draws the closing picture's four quarters, nothing more.
  EXPECT_EQ(std::count_if(begin, end, [](const std::string& c) { return c.rfind("DrawPrimitive", 0) == 0; }), 4);
  // The queued polygon points at a material local to this test, so it must not outlive the test in
  // the global renderer.
  EXPECT_TRUE(GlobalMeshRenderer.translucentPolygons.empty());
}

TEST(BuiltInTexts, StartUpErrorsReadInPlainWordsBeforeTheTextsLoad) {
  for (int id : {1700003, 1700004, 1700008, 1700009, 1700010}) {
    std::string text = TextManager::GetTextString(id);
    EXPECT_NE(text, "Missing text") << id;
    EXPECT_FALSE(text.empty()) << id;
  }
  // An unknown id does give "Missing text", so the comparison in the loop can really fail.
  EXPECT_EQ(TextManager::GetTextString(1800001), "Missing text");
}

// Release is called once before anything is built and twice in a row afterwards; both extra calls
// must find nothing to do.
TEST(GameManagers, ReleaseWithoutInitIsHarmlessAndInitBuildsAll) {
  ReleaseGameManagers();
  InitGameManagers();
  for (int i = 0; i < kGameManagerCount; ++i) EXPECT_TRUE(GameManagerExists(i)) << i;
  ReleaseGameManagers();
  ReleaseGameManagers();
  for (int i = 0; i < kGameManagerCount; ++i) EXPECT_FALSE(GameManagerExists(i)) << i;
}

}  // namespace
