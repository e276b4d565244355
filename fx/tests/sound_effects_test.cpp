// Sound definitions read from Sound.GEN and played through the game's
// sound manager on the fake mixer: the loop count doubling as the play
// mode, the default of one play at the position, and the random pitch.
#include "fx/sound_effects.h"

#include "media/game/sound_manager.h"
#include "media/wav/wav_tone.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "resources/gen_writer.h"
#include "shell/config_file.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fake = platform::fake;

// Every test starts from a reset fake platform, default configuration and three short wave files
// in a temporary game directory. The files are written under lower-case names, while the sound
// names read from definitions come out in upper case, as in FX/HIT.
class SoundEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Use();
    fake::Reset();
    fake::SetAutoStep(0.0);
    ConfigSettings = ConfigSettingsRecord{};
    ToneSpec spec;
    spec.seconds = 0.2;
    std::string error;
    const std::vector<uint8_t> wave = MakeToneWave(spec, &error);
    // An empty wave means the tone could not be made. The fatal check ends the set-up there, and
    // the test body is then skipped.
    ASSERT_FALSE(wave.empty()) << error;
    for (const char* name : {"hit", "loop", "ping"}) dir_.Write(std::string("datas/sound/fx/") + name + ".wav", wave);
  }
  void TearDown() override {
    // The sound manager is a global that outlives the fixture, so it is shut down while the fake's
    // state from this test is still in place, and only then is the fake reset.
    GameSoundManager.Shutdown();
    fake::Reset();
  }
  // The calls of the last play, from its channel's first setting on.
  static std::vector<std::string> Calls() { return fake::SoundCalls(); }
  static bool Has(const std::string& prefix) { return !fake::SoundCallsStartingWith(prefix).empty(); }

  TempGameDir dir_;
};

TEST_F(SoundEffectsTest, LoopCountIsAlsoThePlayMode) {
  GenWriter w;
  w.Section("SND", 0).Key("Name", "flat").Key("DirName", "fx/loop").Key("NbLoop", "0").Key("Volume", "50");
  // NbLoop and Volume are left out here, so the values 1 and 100 checked below are the defaults.
  w.Section("SND", 1).Key("Name", "placed").Key("DirName", "fx/hit");
  w.Section("SND", 2).Key("Name", "silent").Key("DirName", "fx/hit").Key("NbLoop", "3");
  w.Section("SND", 3).Key("Name", "pitched").Key("DirName", "fx/ping").Key("NbLoop", "1").Key("Loudness", "1");
  w.Section("SND", 5).Key("Name", "unread");
  dir_.Write("DATAS/GENs/SFX/Sound.GEN", w.Text());
  CSoundFXGeneratorManager manager;
  EXPECT_EQ(manager.name, "CSoundFXGeneratorManager");
  EXPECT_EQ(manager.count, 4);  // no DEFAULT, and SND_5 follows a gap
  EXPECT_EQ(manager.FindGenerator("DEFAULT"), nullptr);
  // The name is looked up in upper case although the file spells it "placed". A failed lookup
  // stays null through the cast, so the next check catches it.
  auto* placed = static_cast<SoundGenerator*>(manager.FindGenerator("PLACED"));
  ASSERT_NE(placed, nullptr);
  EXPECT_STREQ(placed->GetClassName(), "SoundGenerator");
  EXPECT_EQ(placed->soundName, "FX/HIT");
  EXPECT_EQ(placed->loopCount, 1);
  EXPECT_EQ(placed->playMode, kSoundPlayAtPosition);
  EXPECT_EQ(placed->volume, 100);

  GameSoundManager.Init();
  FXSpawnInfo spawn;
  spawn.position = Vec3{100.0f, 0.0f, 200.0f};
  struct Case {
    const char* name;
    const char* play;  // the mixer's Play line, null: nothing plays
    bool positioned, pitched;
  };
  const Case cases[] = {
      {"FLAT", "datas/sound/FX/LOOP.wav count=0", false, false},
      {"PLACED", "datas/sound/FX/HIT.wav count=1", true, false},
      {"SILENT", nullptr, false, false},
      {"PITCHED", "datas/sound/FX/PING.wav count=1", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the Play line of PLACED would still be recorded when SILENT expects none, and
    // later cases would count more than one play.
    fake::ClearSoundCalls();
    manager.FindGenerator(c.name)->Generate(&spawn);
    const std::vector<std::string> plays = fake::SoundCallsStartingWith("Play ");
    if (!c.play) {
      EXPECT_TRUE(plays.empty());
      continue;
    }
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_NE(plays[0].find(c.play), std::string::npos) << plays[0];
    EXPECT_EQ(Has("SetPosition "), c.positioned);
    // A play gets one kind of placement or the other, not both.
    EXPECT_EQ(Has("SetPolarPosition "), !c.positioned);
    EXPECT_EQ(Has("SetFrequency "), c.pitched);
  }
}

}  // namespace
