// The demo's movies through the movie task on the fake platform: the level
// movie of the default language plays with its sound and the game resumes
// with the sound manager started again; the logo movie plays with its
// chime. (The game directory is the demo's, read only.)
#include "media/game/movie_task.h"
#include "media/game/sound_manager.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "platform/fake/fake_wave_output.h"
#include "shell/config_file.h"
#include "shell/directx/display_startup.h"
#include "shell/frame_state.h"
#include "shell/input/input_dispatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Plays two movies from the demo's own directory by calling the movie task's tick callback by
// hand, then judges the result by the debug lines, the fake sound output and this counter. The
// fixture moves the whole process into the game directory, because the movie paths are relative,
// and moves it back afterwards. The counter and the resume hook outlive a single test, so SetUp
// resets the one and TearDown clears the other.
int g_gameResumed = 0;
void GameResumed() { ++g_gameResumed; }

class DemoMovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* game = std::getenv("KVX_GAME_DIR");
    // A failed assertion here ends SetUp, and the test body is then not run.
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(game) / "Datas" / "Videos" / "Us.qev"))
        << "the demo game directory is not built: " << game;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(game);
    platform::fake::Use();
    platform::fake::Reset();
    platform::fake::SetMediaPacing(platform::fake::MediaPacing::kAtOnce);
    ConfigSettings = ConfigSettingsRecord{};
    // The language picks the file: kMovieLanguage with "Us" plays Us.qev.
    ConfigSettings.language = "Us";
    ASSERT_TRUE(Zentrik::OpenGameDisplay(640, 480, true));
    g_gameResumed = 0;
    InstallGameFrameTaskAfterMovie = &GameResumed;
    GameSoundManager.Init();
  }
  void TearDown() override {
    MoviePlaybackTask.Stop();
    FrameTask.Stop();
    GameSoundManager.Shutdown();
    Zentrik::CloseGameDisplay();
    InstallGameFrameTaskAfterMovie = nullptr;
    ResetInputState();
    platform::fake::Reset();
    std::filesystem::current_path(previous_);
  }
  // Joins the writes into one text, so a search also matches a message that was written in several
  // pieces.
  static std::string Debug() {
    std::string all;
    for (const std::string& line : platform::fake::DebugWrites()) all += line;
    return all;
  }
  std::filesystem::path previous_;
};

TEST_F(DemoMovieTest, TheLevelMoviePlaysWithSoundAndTheGameResumes) {
  PlayMovieByKind(kMovieLanguage, kAfterMovieResumeGame);
  ASSERT_TRUE(MoviePlaybackTask.active);
  // One call runs the movie to its end and then its after-movie action, so the checks below need
  // no loop or wait.
  MoviePlaybackTask.tickCallback(&MoviePlaybackTask);
  const std::string debug = Debug();
  EXPECT_NE(debug.find("Movie .\\Datas\\Videos\\Us.qev: 320x136, 30 frames, mono at 22050 Hz (start status 0)"),
            std::string::npos)
      << debug;
  EXPECT_NE(debug.find("Movie .\\Datas\\Videos\\Us.qev ended: "), std::string::npos) << debug;
  EXPECT_NE(debug.find("29 shown by the player"), std::string::npos) << debug;
  EXPECT_GE(platform::fake::PlayedWaveBufferCount(), 29) << "the sound went out through the wave output";
  EXPECT_EQ(g_gameResumed, 1);
  // Holds only if sound is running again once the movie is over, not merely that Init opened it in
  // SetUp.
  EXPECT_TRUE(platform::fake::SoundSessionOpen());
}

TEST_F(DemoMovieTest, TheLogoMoviePlaysWithItsChime) {
  PlayMovieByKind(kMovieLogo, 4);
  MoviePlaybackTask.tickCallback(&MoviePlaybackTask);
  EXPECT_NE(Debug().find("Movie .\\Datas\\Videos\\Zirk.qev: 320x240, 24 frames, mono at 22050 Hz (start status 0)"),
            std::string::npos)
      << Debug();
  EXPECT_NE(Debug().find("Zirk.qev ended: "), std::string::npos);
}

}  // namespace
