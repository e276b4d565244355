// The sound manager on the real mixer, rendered by OpenAL's loopback
// device: slow motion lowers the pitch that is heard, a 3D effect on the
// camera's right is heard on the right, the hero's weapon is heard from the
// chase camera, a play's end reaches the manager's records in the game
// thread only after its last sample, and the demo's sounds play from its
// archives.
#include "media/game/tests/sound_test_fixture.h"

#include "platform/openal/openal_sound_mixer.h"
#include "platform/openal/openal_test_support.h"
#include "platform/table_volume_mixer.h"
#include "platform/tests/wait_for_state.h"
#include "resources/archive_manager.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr int kRate = 44100;
constexpr int kSkip = 512;  // OpenAL fades new sources in

class LoopbackSoundTest : public SoundTest {
 public:
  void SetUp() override {
    SoundTest::SetUp();
    platform::openal::testing::UseLoopbackOutput(kRate);
    backend_ = platform::Get();
    backend_.sound = &platform::openal::SoundMixerInstance();
    volumes_.onChange = [](const platform::MixerTableDevice& d) {
      platform::openal::SoundMixerInstance().SetOutputGain(platform::VirtualMixerGain(d));
    };
    backend_.volumeMixer = &volumes_;
    platform::Install(&backend_);
  }
  void TearDown() override {
    if (manager_) manager_->Shutdown();
    manager_.reset();
    platform::openal::testing::UseLoopbackOutput(0);
    platform::fake::Use();
    SoundTest::TearDown();
  }

  struct Heard {
    double left = 0.0, right = 0.0;
    int crossings = 0;
  };
  static Heard Render(int frames) {
    std::vector<float> out(size_t(2 * (kSkip + frames)));
    EXPECT_TRUE(platform::openal::testing::RenderLoopback(out.data(), kSkip + frames));
    Heard h;
    for (int i = kSkip; i < kSkip + frames; ++i) {
      h.left += std::fabs(out[2 * i]);
      h.right += std::fabs(out[2 * i + 1]);
      if (i > kSkip && out[2 * (i - 1)] < 0.0f && out[2 * i] >= 0.0f) ++h.crossings;
    }
    return h;
  }

  platform::Backend backend_;
  platform::TableVolumeMixer volumes_;
};

TEST_F(LoopbackSoundTest, SlowMotionLowersThePitchThatIsHeard) {
  Wave("sound", "tone", 1.0, 22050);  // 440 Hz
  SoundManager& m = Start();
  ASSERT_TRUE(m.active());
  m.PlaySound2D("tone", 100, 1);
  const Heard normal = Render(kRate / 2);
  m.StopAllChannels();
  SlowMotionLevel = 2;
  m.PlaySound2D("tone", 100, 1);
  const Heard slow = Render(kRate / 2);
  EXPECT_NEAR(normal.crossings, 220, 3);
  EXPECT_NEAR(slow.crossings, 220 * 12306 / 22050, 3);
  EXPECT_NEAR(slow.left, slow.right, 0.02 * slow.left);  // 2D: centred
}

TEST_F(LoopbackSoundTest, AnEffectOnTheCamerasRightIsHeardOnTheRight) {
  Wave("sound", "tone", 1.0, 22050);
  SoundManager& m = Start();
  const float position[3] = {0, 0, 0}, front[3] = {0, 0, 1};
  m.SetListener(position, front);
  m.PlaySound3D("tone", 100, Vec3{200.0f, 0.0f, 0.0f}, 1);
  const Heard h = Render(4096);
  EXPECT_GT(h.right, 2.0 * h.left);
}

// The hero's own weapon, heard from the chase camera about 77 units behind
// him, sounds at nearly the level of the same wave played just in front of
// the camera, as a pickup's sound there does: the weapon mapping fades from
// 1 unit on, but evenly down to nothing at 2000, not as one over the
// distance.
TEST_F(LoopbackSoundTest, TheHerosWeaponIsHeardFromTheChaseCamera) {
  constexpr float kChaseCameraDistance = 77.0f;
  Wave("sound", "tone", 1.0, 22050);
  SoundManager& m = Start();
  const float camera[3] = {0.0f, 0.0f, -kChaseCameraDistance}, front[3] = {0.0f, 0.0f, 1.0f};
  m.SetListener(camera, front);
  auto level = [&](auto play) {
    play();
    const Heard h = Render(4096);
    m.StopAllChannels();
    return 20.0 * std::log10((h.left + h.right) / 4096.0);
  };
  const Vec3 ahead{0.0f, 0.0f, 1.0f}, hero{0.0f, 0.0f, 0.0f};
  // Inside the effect mapping's 50 units: full volume.
  const double near = level([&] { m.PlaySound3D("tone", 100, Vec3{0.0f, 0.0f, 10.0f - kChaseCameraDistance}, 1); });
  const double weapon = level([&] { m.PlayWeaponSound3D("tone", hero, ahead, 0); });
  const double pickup = level([&] { m.PlaySound3D("tone", 100, hero, 1); });
  EXPECT_NEAR(weapon, near, 1.0) << "pickup " << pickup;
  EXPECT_NEAR(pickup, near, 1.0) << "weapon " << weapon;
  // Past the weapon mapping's 2000 units nothing is heard.
  const double beyond = level([&] { m.PlayWeaponSound3D("tone", Vec3{0.0f, 0.0f, 2000.0f}, ahead, 0); });
  EXPECT_LT(beyond, near - 60.0);
}

TEST_F(LoopbackSoundTest, TheEndReachesTheRecordsAfterTheLastSample) {
  Wave("sound", "blip", 0.25, 22050);  // 11025 output frames
  SoundManager& m = Start();
  m.PlaySound2D("blip", 100, 1);
  const int entry = m.FindCachedWave("blip", kSoundFolder);
  Render(8000);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  m.ApplyEndEvents();
  EXPECT_TRUE(m.channel(0).inUse);
  EXPECT_EQ(m.cacheEntry(entry).plays, 1);
  Render(8000);
  EXPECT_TRUE(WaitForState([&] {
    m.ApplyEndEvents();
    return !m.channel(0).inUse;
  })) << "the play's end never reached its channel";
  EXPECT_EQ(m.cacheEntry(entry).plays, 0);
  EXPECT_EQ(m.cacheEntry(entry).instances[0].playing, 0);
}

}  // namespace

namespace {

// The demo's archives hold the sounds and voice lines the game asks for,
// in every format the reader plays, under the names it asks for them by.
TEST_F(LoopbackSoundTest, TheDemoSoundsAndVoicesPlayFromTheirArchives) {
  const char* game = std::getenv("KVX_GAME_DIR");
  ASSERT_NE(game, nullptr);
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(game);
  TheArchiveManager().AddArchive("Voices", "Datas/Us.gtz", "Datas/Us.str");
  TheArchiveManager().AddArchive("Sound", "Datas\\sound.gtz", "Datas\\sound.str");
  SoundManager& m = Start();
  const char* effects[] = {"menus/Trevix", "menus/Speaker_0102", "menus/WaitADPCM", "GAMEOV",
                           "Foot/STEP_CONCRETE_1", "weapons/Snipe/SNIP_TIR_1", "weapons/ReloadAll",
                           "doors/OPENABLE_OUVDEBU_01_PORTE_01", "Ambiance/AMB_WIND_1"};
  for (const char* name : effects) {
    m.PlaySound2D(name, 100, 1);
    EXPECT_GE(m.FindCachedWave(name, kSoundFolder), 0) << name;
  }
  EXPECT_EQ(m.PlayVoice("Corvan/CORVAN_01", 1), 1.0f);  // 1.6 s
  EXPECT_EQ(m.PlayVoice("Corvan/CORVAN_02", 1), 2.0f);  // 2.2 s
  EXPECT_GE(m.PlayVoice("Corvan/CORVAN_03", 1), 1.0f);  // IMA ADPCM: twice the bytes over the rate
  m.Shutdown();
  manager_.reset();
  TheArchiveManager().CloseAll();
  std::filesystem::current_path(previous);
}

}  // namespace
