// The movie task on the fake platform with the game window open: the fit of
// the picture on the screen, the stop keys (on release only, and never seen
// by the game afterwards), the after-movie actions (the logo screen with its
// jingles, a level movie resuming the game with the sound restarted), the
// end movie from the disc, and a movie that cannot be opened.
#include "frontend/menus.h"
#include "frontend/tests/open_menu_panel.h"
#include "media/game/movie_frames.h"
#include "media/game/movie_task.h"
#include "platform/drive_table.h"
#include "media/game/sound_manager.h"
#include "media/video_player/tests/test_movies.h"
#include "media/wav/wav_tone.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_input.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "platform/fake/fake_wave_output.h"
#include "platform/memory_surface.h"
#include "platform/display_driver.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/display_startup.h"
#include "shell/frame_state.h"
#include "shell/input/input_dispatch.h"
#include "shell/input/window_input.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using platform::fake::MediaPacing;

int g_resumed = 0;
void CountResume() { ++g_resumed; }

std::vector<int> g_keysUp;
void RecordKeyUp(int) { g_keysUp.push_back(LastKeyCode); }

// The debug lines written so far, as one text.
std::string DebugText(size_t from = 0) {
  std::string all;
  const auto& lines = platform::fake::DebugWrites();
  for (size_t i = from; i < lines.size(); ++i) all += lines[i];
  return all;
}

class MovieTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    platform::fake::SetAutoStep(0.0001);
    platform::fake::SetMediaPacing(MediaPacing::kAtOnce);
    ConfigSettings = ConfigSettingsRecord{};
    dir_ = std::make_unique<TempGameDir>();
    BindWindowInput();
    ASSERT_TRUE(Zentrik::OpenGameDisplay(640, 480, true));
    InputWindowReady = true;
    g_resumed = 0;
    g_keysUp.clear();
    InstallGameFrameTaskAfterMovie = &CountResume;
  }
  void TearDown() override {
    MoviePlaybackTask.Stop();
    FrameTask.Stop();
    MenuTask.Stop();
    DestroyMenus();
    GameSoundManager.Shutdown();
    Zentrik::CloseGameDisplay();
    InstallGameFrameTaskAfterMovie = nullptr;
    ResetInputState();
    dir_.reset();
    ConfigSettings = ConfigSettingsRecord{};
    platform::fake::Reset();
  }

  // A movie of 160 x 64 (shown at scale 4 on the 640 x 480 screen: 640 x
  // 256 from row 112), made once.
  void WriteMovie(const std::string& relative) {
    static const std::vector<uint8_t> movie = MakeTestMovie({.frames = 4, .width = 160, .height = 64});
    dir_->Write(relative, movie);
  }
  void WriteSound(const std::string& name) {
    ToneSpec spec;
    spec.seconds = 0.1;
    std::string error;
    dir_->Write("datas/sound/" + name + ".wav", MakeToneWave(spec, &error));
  }
  // Runs the scheduled movie task's tick (the whole movie).
  void RunMovieTask() {
    ASSERT_TRUE(MoviePlaybackTask.active);
    MoviePlaybackTask.tickCallback(&MoviePlaybackTask);
  }

  std::unique_ptr<TempGameDir> dir_;
};

TEST(MovieFit, ThePictureFillsTheScreenWithItsAspectKept) {
  struct Case {
    int screenWidth, screenHeight, frameWidth, frameHeight;
    platform::Rect expected;
  } cases[] = {
      {800, 600, 640, 480, {0, 0, 800, 600}},    // scale 1.25
      {640, 480, 640, 272, {0, 104, 640, 376}},  // scale 1: 104 black lines above and below
      {640, 480, 320, 136, {0, 104, 640, 376}},
      {1024, 768, 320, 240, {0, 0, 1024, 768}},
      {640, 480, 480, 480, {80, 0, 560, 480}},
  };
  for (const Case& c : cases) {
    const platform::Rect r = MovieFitRect(c.screenWidth, c.screenHeight, c.frameWidth, c.frameHeight);
    EXPECT_EQ(r.left, c.expected.left) << c.frameWidth << "x" << c.frameHeight;
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST_F(MovieTaskTest, ALevelMovieIsPresentedBetweenBlackBarsAndTheGameResumesWithSound) {
  ConfigSettings.language = "Us";
  WriteMovie("Datas/Videos/Us.qev");
  GameSoundManager.Init();
  PlayMovieByKind(kMovieLanguage, kAfterMovieResumeGame);
  RunMovieTask();
  const std::string debug = DebugText();
  EXPECT_NE(debug.find("Movie .\\Datas\\Videos\\Us.qev: 160x64, 4 frames, mono at 22050 Hz"), std::string::npos) << debug;
  EXPECT_NE(debug.find("Movie .\\Datas\\Videos\\Us.qev ended"), std::string::npos) << debug;
  EXPECT_FALSE(MoviePlaybackTask.active);
  EXPECT_EQ(g_resumed, 1);
  EXPECT_TRUE(platform::fake::SoundSessionOpen()) << "the sound manager is started again";
  EXPECT_GE(platform::fake::PresentCount(), 1);
  // The last frame on the back buffer: rows 112 to 367 hold the picture,
  // the 112 rows above and below are black.
  platform::LockedRect r;
  ASSERT_EQ(Zentrik::BackBufferSurface->Lock(0, platform::LockAccess::ReadOnly, &r), platform::DD_OK);
  auto rowHasPicture = [&](uint32_t y) {
    const uint16_t* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(r.pixels) + size_t(y) * r.pitch);
    for (uint32_t x = 0; x < r.width; ++x)
      if (row[x]) return true;
    return false;
  };
  for (uint32_t y = 0; y < 480; ++y) {
    const bool inside = y >= 112 && y < 368;
    ASSERT_EQ(rowHasPicture(y), inside) << "row " << y;
  }
  Zentrik::BackBufferSurface->Unlock(0);
}

TEST_F(MovieTaskTest, TheStopKeysActOnReleaseAndTheKeyNeverReachesTheGame) {
  struct Case {
    const char* name;
    uint8_t code;
    bool release;
    bool stops;
  } cases[] = {
      {"Escape released", 0x01, true, true},
      {"Space released", 0x39, true, true},
      {"Enter released", 0x1C, true, true},
      {"Space held", 0x39, false, false},
      {"another key released", 0x1E, true, false},
  };
  WriteMovie("Datas/Videos/Us.qev");
  for (const Case& c : cases) {
    const size_t from = platform::fake::DebugWrites().size();
    // A movie that only a key can end stands still until one does.
    platform::fake::SetMediaPacing(c.stops ? MediaPacing::kByHand : MediaPacing::kAtOnce);
    PlayMovie(".\\Datas\\Videos\\Us.qev", kAfterMovieResumeGame);
    platform::fake::PushKey(c.code, true);
    if (c.release) platform::fake::PushKey(c.code, false);
    RunMovieTask();
    const std::string debug = DebugText(from);
    EXPECT_EQ(debug.find("stopped by a key") != std::string::npos, c.stops) << c.name << "\n" << debug;
    EXPECT_NE(debug.find(c.stops ? "stopped by a key" : " ended"), std::string::npos) << c.name;
    // The game's handlers see nothing of the key afterwards.
    KeyUpHandler.Bind(&RecordKeyUp);
    DXDispatch(nullptr);
    EXPECT_TRUE(g_keysUp.empty()) << c.name;
    g_keysUp.clear();
  }
  EXPECT_EQ(g_resumed, 5);
}

TEST_F(MovieTaskTest, TheLogoMovieLeadsThroughThePicturesToTheMenus) {
  WriteMovie("Datas/Videos/Zirk.qev");
  WriteSound("menus/Trevix");
  WriteSound("menus/Speaker_0102");
  GameSoundManager.Init();
  PlayMovieByKind(kMovieLogo, kAfterMovieLogoScreen);
  RunMovieTask();
  const std::string calls = [] {
    std::string all;
    for (const std::string& c : platform::fake::SoundCalls()) all += c + "\n";
    return all;
  }();
  const size_t trevix = calls.find("Play 0 datas/sound/menus/Trevix.wav");
  const size_t speaker = calls.find("datas/sound/menus/Speaker_0102.wav count=1");
  EXPECT_NE(trevix, std::string::npos) << calls;
  EXPECT_NE(speaker, std::string::npos) << calls;
  EXPECT_LT(trevix, speaker);
  EXPECT_EQ(OpenMenuPanel(), "main") << "the menus open after the pictures";
  EXPECT_TRUE(MenusRunning());
  EXPECT_NE(DebugText().find("Logo screen: "), std::string::npos);
}

TEST_F(MovieTaskTest, AMovieThatCannotBeOpenedIsSkippedAndItsActionRuns) {
  GameSoundManager.Init();
  PlayMovie(".\\Datas\\Videos\\Missing.qev", kAfterMovieResumeGame);
  RunMovieTask();
  EXPECT_NE(DebugText().find("Movie .\\Datas\\Videos\\Missing.qev skipped: cannot be opened"), std::string::npos)
      << DebugText();
  EXPECT_EQ(g_resumed, 1);
  EXPECT_TRUE(platform::fake::SoundSessionOpen());
  // A path that leaves the game directory is refused, not opened.
  PlayMovie("..\\..\\etc\\passwd", kAfterMovieResumeGame);
  RunMovieTask();
  EXPECT_NE(DebugText().find("..\\..\\etc\\passwd skipped"), std::string::npos) << DebugText();
  EXPECT_EQ(g_resumed, 2);
  // Kinds other than 0 to 2 play nothing.
  PlayMovieByKind(7, kAfterMovieResumeGame);
  EXPECT_FALSE(MoviePlaybackTask.active);
}

TEST_F(MovieTaskTest, TheEndMovieIsReadBelowTheDiscRoot) {
  TempGameDir disc;  // the current directory moves to the disc: the game's files stay in dir_
  disc.Write("datas/MUSICS/01.mp3", std::string("not music"));
  disc.Write("datas/videos/END.QEV", MakeTestMovie({.frames = 3, .width = 64, .height = 48, .audio = false}));
  platform::fake::SetDrives({{disc.Path() + "/", platform::DriveKind::kOptical}});
  GameSoundManager.Init();
  ASSERT_EQ(GameSoundManager.discDevice().path, disc.Path() + "/");
  PlayMovieByKind(kMovieEnd, 4);
  RunMovieTask();
  EXPECT_NE(DebugText().find(disc.Path() + "/Datas\\Videos\\End.qev: 64x48, 3 frames, silent"), std::string::npos)
      << DebugText();
}

}  // namespace

// A scripted run keeps every frame the player shows and presents each once,
// in order, whatever the pace of the player's thread against the main one:
// the player's thread waits while the presenter is a full queue behind, and
// no longer once the waits are released (before the player stops).
namespace {

uint32_t FirstPixel(platform::MemorySurface& surface) {
  uint32_t pixel = 0;
  std::memcpy(&pixel, surface.LevelPixels(0), sizeof pixel);
  return pixel;
}

// The player's side: frame n's picture starts with n.
void ShowFrames(MovieSurfaces& surfaces, uint32_t from, uint32_t count) {
  for (uint32_t n = from; n < from + count; ++n) {
    std::memcpy(surfaces.movie->LevelPixels(0), &n, sizeof n);
    MovieSurfaces::FrameCallback(&surfaces);
  }
}

}  // namespace

TEST(MovieFrames, KeptFramesArePresentedEachOnceInOrder) {
  const platform::DevicePixelFormat format = platform::RgbFormat(32);
  platform::SurfaceDesc screen;
  screen.width = 8;
  screen.height = 8;
  screen.format = format;
  platform::MemorySurface backBuffer(screen);
  MovieSurfaces surfaces;
  surfaces.Create(8, 8, format);
  surfaces.destination = platform::Rect{0, 0, 8, 8};
  surfaces.KeepEveryFrame();

  constexpr uint32_t kFrames = 200;  // three times the frames the queue holds
  std::thread player([&] { ShowFrames(surfaces, 0, kFrames); });
  for (uint32_t n = 0; n < kFrames;) {
    if (!surfaces.PresentNext(&backBuffer)) {
      std::this_thread::yield();
      continue;
    }
    ASSERT_EQ(FirstPixel(*surfaces.present), n);
    ++n;
  }
  player.join();
  EXPECT_FALSE(surfaces.PresentNext(&backBuffer));
  EXPECT_EQ(surfaces.presented, int(kFrames));

  // Nobody presents: the player's thread waits on a full queue until the
  // waits are released, and then keeps every frame all the same.
  std::atomic<bool> done{false};
  std::thread late([&] {
    ShowFrames(surfaces, kFrames, 100);
    done = true;
  });
  while (surfaces.KeptFrames() < MovieSurfaces::kMaxKeptFrames) std::this_thread::yield();
  EXPECT_FALSE(done);  // it cannot get past a full queue
  surfaces.ReleaseWaits();
  late.join();
  uint32_t n = kFrames;
  while (surfaces.PresentNext(&backBuffer)) EXPECT_EQ(FirstPixel(*surfaces.present), n++);
  EXPECT_EQ(n, kFrames + 100);
}
