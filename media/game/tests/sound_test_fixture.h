// A sound manager on the fake backend in a temporary game directory whose
// datas/sound and datas/voices hold generated waves; the fake clock stands
// still unless a test moves it.
#pragma once

#include "math/vec.h"
#include "media/game/sound_manager.h"
#include "media/wav/wav_tone.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Where the tests place a sound.
inline constexpr Vec3 kHere{100.0f, 0.0f, 200.0f};

class SoundTest : public ::testing::Test {
 public:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    platform::fake::SetAutoStep(0.0);
    platform::fake::SetTime(10.0);
    ConfigSettings = ConfigSettingsRecord{};
    SlowMotionLevel = 0;
    dir_ = std::make_unique<TempGameDir>();
  }
  void TearDown() override {
    if (manager_) manager_->Shutdown();
    manager_.reset();
    dir_.reset();
    SlowMotionLevel = 0;
    ConfigSettings = ConfigSettingsRecord{};
    platform::fake::Reset();
  }

  // Writes datas/<folder>/<name>.wav: a tone of `seconds` at `rate`.
  void Wave(const std::string& folder, const std::string& name, double seconds = 0.2, uint32_t rate = 22050,
            bool ima = false) {
    ToneSpec spec;
    spec.seconds = seconds;
    spec.rate = rate;
    spec.imaAdpcm = ima;
    std::string error;
    const std::vector<uint8_t> file = MakeToneWave(spec, &error);
    ASSERT_FALSE(file.empty()) << error;
    dir_->Write("datas/" + folder + "/" + name + ".wav", file);
  }
  void Sound(const std::string& name, double seconds = 0.2, uint32_t rate = 22050) { Wave("sound", name, seconds, rate); }
  void Voice(const std::string& name, double seconds = 0.2, uint32_t rate = 22050) { Wave("voices", name, seconds, rate); }

  SoundManager& Start() {
    manager_ = std::make_unique<SoundManager>();
    manager_->Init();
    return *manager_;
  }
  int ChannelsInUse() const {
    int n = 0;
    for (int ch = 0; ch < kSoundChannelCount; ++ch) n += manager_->channel(ch).inUse;
    return n;
  }
  int CreatedWaves() const { return int(platform::fake::SoundCallsStartingWith("CreateWave ").size()); }

  std::unique_ptr<TempGameDir> dir_;
  std::unique_ptr<SoundManager> manager_;
};
