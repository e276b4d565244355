// The sound manager's session on the fake mixer: start-up defaults, the
// settings reaching the mixer and the system mixer, pause and focus,
// shutdown, the retuning of slow motion, placements of the play
// operations, sounds that follow entities, and waves read from the archive.
#include "media/game/tests/sound_test_fixture.h"

#include "characters/perso.h"
#include "characters/perso_services.h"
#include "math/frame.h"
#include "media/game/system_mixer.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "platform/random.h"
#include "script/script_services.h"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace {

namespace fake = platform::fake;

TEST_F(SoundTest, StartUpOpensTheSessionWithItsDefaultsAndTheSettings) {
  // The settings are changed before Start because Init reads them while it opens the session.
  // Quality 3 gives the 44100 Hz expected below.
  ConfigSettings.soundQuality = 3;
  ConfigSettings.speakerFlip = 1;
  ConfigSettings.speakerPlacement = 1;
  ConfigSettings.generalVolume = 50;
  SoundManager& m = Start();
  EXPECT_TRUE(m.active());
  EXPECT_EQ(fake::SoundCallsStartingWith("OpenSession").front(), "OpenSession rate=44100 channels=32 output=0 device=");
  EXPECT_EQ(fake::SoundCallsStartingWith("SetSpeakerPlacement").back(), "SetSpeakerPlacement 1");
  EXPECT_EQ(fake::SoundCallsStartingWith("SetSpeakerFlip").back(), "SetSpeakerFlip 1");
  EXPECT_EQ(fake::SoundCallsStartingWith("SetListener").back(), "SetListener (0,0,0) (0,0,1) (0,1,0)");
  EXPECT_EQ(fake::SoundCallsStartingWith("SetSpeedOfSound").back(), "SetSpeedOfSound 33136");
  // Nothing has been played yet, so these values come from the start-up itself. Channel 31 is the
  // last of the 32, which shows that the defaults reach the end of the range.
  EXPECT_EQ(fake::SoundChannelState(31).mapping.minDistance, 50.0f);
  EXPECT_EQ(fake::SoundChannelState(31).cone.outsideVolume, 0.0f);
  // Master 50 % (32768 of 65535) times wave out at 100 %.
  EXPECT_NEAR(fake::SoundOutputGain(), 32768.0f / 65535.0f, 1e-6f);
  ASSERT_NE(m.systemMixer(), nullptr);
}

TEST_F(SoundTest, ShutdownFreesTheWavesClosesTheSessionAndRestoresTheMixer) {
  Sound("a");
  ConfigSettings.generalVolume = 20;
  SoundManager& m = Start();
  m.PlaySound2D("a", 100, 0);
  // Kept as a reference, so the checks before and after Shutdown read the line's value at that
  // moment.
  const auto& speakers = fake::FakeVolumeMixerTable().Devices()[0].destinations[0];
  EXPECT_EQ(speakers.line.value, 13107u);  // 20 % of 65535
  m.Shutdown();
  EXPECT_FALSE(fake::SoundSessionOpen());
  EXPECT_EQ(fake::LiveWaveCount(), 0);
  // The space in "Stop " keeps out calls whose names merely begin with Stop. One call is expected,
  // for the one channel that was playing.
  EXPECT_EQ(fake::SoundCallsStartingWith("Stop ").size(), 1u);
  EXPECT_EQ(speakers.line.value, 65535u);
  EXPECT_FALSE(m.active());
  // After a movie the manager starts again with an empty cache.
  m.Init();
  EXPECT_TRUE(m.active());
  m.PlaySound2D("a", 100, 1);
  // The second wave is "a" loaded anew: Shutdown emptied the cache along with the session.
  EXPECT_EQ(CreatedWaves(), 2);
}

TEST_F(SoundTest, PauseResumeAndTheWindowsFocus) {
  Sound("a");
  SoundManager& m = Start();
  m.PlaySound2D("a", 100, 0);
  m.PauseAll();
  EXPECT_EQ(m.channel(0).state, kChannelPaused);
  EXPECT_TRUE(fake::SoundChannelState(0).paused);
  m.ResumeAll();
  EXPECT_EQ(m.channel(0).state, kChannelPlaying);
  EXPECT_FALSE(fake::SoundChannelState(0).paused);

  m.Deactivate();
  EXPECT_FALSE(m.active());
  EXPECT_TRUE(fake::SoundChannelState(0).paused);
  m.PlaySound2D("a", 100, 1);  // ignored while inactive
  // Still the single play from the start of the test: the request made while inactive never
  // reached the mixer.
  EXPECT_EQ(fake::SoundCallsStartingWith("Play ").size(), 1u);
  m.Activate();
  EXPECT_TRUE(m.active());
  EXPECT_FALSE(fake::SoundChannelState(0).paused);

  // A paused channel is woken silently before it stops.
  m.PauseAll();
  // The list is cleared so that the comparison below covers exactly the calls made by StopChannel,
  // in their order.
  fake::ClearSoundCalls();
  m.StopChannel(0);
  // The volume must be 0 before Restart; the other way round, a piece of the paused sound would be
  // heard before Stop.
  EXPECT_EQ(fake::SoundCalls(), (std::vector<std::string>{"SetVolume 0 0", "Restart 0", "Stop 0"}));

  m.Deactivate();
  // A missing device at start leaves a silent game, but a refused Activate is passed on to the
  // caller as an exception.
  fake::FailSoundCall("Activate");
  EXPECT_THROW(m.Activate(), std::exception);
}

TEST_F(SoundTest, SlowMotionRetunesPlayingChannelsWhenTheListenerMoves) {
  Sound("a");
  Voice("v");
  SoundManager& m = Start();
  m.PlaySound2D("a", 100, 0);
  m.PlayVoice("v", -1);
  const float position[3] = {1, 2, 3}, front[3] = {0, 0, 1};
  SlowMotionLevel = 2;
  // Changing the level touches no channel by itself. SetListener notices the change and retunes
  // what is playing, effects and voices alike.
  m.SetListener(position, front);
  EXPECT_EQ(fake::SoundChannelState(0).frequency, 12306);
  EXPECT_EQ(fake::SoundChannelState(1).frequency, 12306);
  fake::ClearSoundCalls();
  m.SetListener(position, front);  // the level did not change
  EXPECT_EQ(fake::SoundCallsStartingWith("SetFrequency").size(), 0u);
  // Level 5 leaves a playing channel at the pitch it has, here 12306 Hz, whereas a sound started
  // at level 5 plays at its own rate.
  SlowMotionLevel = 5;
  m.SetListener(position, front);
  EXPECT_EQ(fake::SoundChannelState(0).frequency, 12306);  // level 5 changes nothing
  SlowMotionLevel = 0;
  m.SetListener(position, front);
  // Back at level 0 the rate is set outright to 22050, because the channel still carries the
  // slowed one.
  EXPECT_EQ(fake::SoundChannelState(0).frequency, 22050);
  EXPECT_EQ(fake::SoundCallsStartingWith("SetListener").back(), "SetListener (1,2,3) (0,0,1) (0,1,0)");
}

TEST_F(SoundTest, EachPlayOperationPlacesItsChannel) {
  // Five names for five plays, so each operation has a wave of its own and its channel can be read
  // by index, 0 to 4.
  for (const char* name : {"a", "b", "c", "d", "e"}) Sound(name);
  SoundManager& m = Start();
  // A fixed seed makes the random pitch below the same in each run.
  platform::SRand(1);
  m.PlaySoundAtAngle("a", 70, 3, 400, 300);
  const auto angle = fake::SoundChannelState(0);
  EXPECT_TRUE(angle.relative);
  EXPECT_NEAR(angle.polar.azimuth, std::atan2(400.0, 300.0) * 180.0 / M_PI, 1e-3);
  // 400 and 300 are the short sides of a right triangle, so the range is 500 and the azimuth
  // atan2(400, 300), about 53.13 degrees.
  EXPECT_FLOAT_EQ(angle.polar.range, 500.0f);
  m.PlaySound3DRandomPitch("b", 100, kHere, 1);
  const auto far = fake::SoundChannelState(1);
  EXPECT_EQ(far.mapping.minDistance, 1000.0f);
  // The random offset runs from -2000 to +1000, so a 22050 Hz wave must land between 20050 and
  // 23050.
  EXPECT_GE(far.frequency, 22050 - 2000);
  EXPECT_LE(far.frequency, 22050 + 1000);
  m.PlaySound3DScaled("c", 30, kHere, UnitX, 3.2f);
  const auto scaled = fake::SoundChannelState(2);
  EXPECT_EQ(scaled.mapping.scale, 3.2f);
  EXPECT_EQ(scaled.cone.direction.x, 1.0f);
  EXPECT_EQ(scaled.count, 1);
  m.PlaySound3DKeyed("d", 100, kHere, 1, 2, 5, 360.0f, 0.0f, {2.0f, 2000.0f, 1.0f});
  EXPECT_EQ(fake::SoundChannelState(3).mapping.minDistance, 2.0f);
  EXPECT_EQ(fake::SoundChannelState(3).cone.outsideAngle, 0.0f);
  EXPECT_EQ(m.IsSoundPlaying("d", 2, 5), 1);
  // The source number has to match as well as the name and kind: "d" was started for 5, so asking
  // for 6 finds nothing.
  EXPECT_EQ(m.IsSoundPlaying("d", 2, 6), 0);
  m.PlayWeaponSound3D("e", kHere, UnitZ, 1);
  EXPECT_EQ(fake::SoundChannelState(4).count, 0);
  // The call takes no volume percent, so the effects setting of 70 applies in full: 70 * 327.67 =
  // 22936.9, cut to 22936.
  EXPECT_EQ(fake::SoundChannelState(4).volume, int(70 * 327.67f));
  EXPECT_EQ(fake::SoundChannelState(4).mapping.maxDistance, 2000.0f);
}

TEST_F(SoundTest, EaxSendsEffectsToTheReverbAndKeepsVoicesDry) {
  Sound("a");
  Voice("v");
  ConfigSettings.eax = 1;
  SoundManager& m = Start();
  // The space after SetReverb keeps SetReverbEnvironment calls out of the matches.
  EXPECT_EQ(fake::SoundCallsStartingWith("SetReverb ").back(), "SetReverb 1");
  m.PlaySound2D("a", 100, 1);
  m.PlayVoice("v", 1);
  EXPECT_EQ(fake::SoundChannelState(0).reverbMix, -1.0f);
  EXPECT_EQ(fake::SoundChannelState(1).reverbMix, 0.0f);
  m.SetReverbEnvironment(8);
  EXPECT_EQ(fake::SoundCallsStartingWith("SetReverbEnvironment").back(), "SetReverbEnvironment 8");
}

TEST_F(SoundTest, SoundsFollowTheirEntitiesAndStopWhenTheyAreGone) {
  Sound("a");
  Voice("v");
  // UpdateAttachedSounds takes no manager and works on the global one, so Start's own manager
  // would not do here. The fixture does not shut this one down; the test does so at its end.
  SoundManager& m = GameSoundManager;
  m.Init();
  ResetAllPersoRows();
  Perso& p = PersoTable[4];
  p.life = 100;
  p.position = {10.0f, 20.0f, 30.0f};
  ScriptEntityRecords[2].words[0] = 1;
  // The record's words are integers, so the coordinate is stored as the bit pattern of -5.0f. A
  // plain conversion would store the number -5, which reads back as a different float.
  ScriptEntityRecords[2].words[1] = int32_t(std::bit_cast<uint32_t>(-5.0f));
  m.PlaySound3DKeyed("a", 100, kHere, 0, kSourceCharacter, 4, 360.0f, 360.0f, {1.0f, 1000.0f, 1.0f});
  m.PlaySound3DKeyed("a", 100, kHere, 0, kSourceLevelRecord, 2, 360.0f, 360.0f, {1.0f, 1000.0f, 1.0f});
  m.PlayPersoVoice("v", 1, 4, 1);
  // The effects were started at kHere, with x = 100. This update moves them to their entities, 10
  // for the character and -5 for the record.
  UpdateAttachedSounds();
  EXPECT_EQ(fake::SoundChannelState(0).position.x, 10.0f);
  EXPECT_EQ(fake::SoundChannelState(1).position.x, -5.0f);
  EXPECT_EQ(fake::SoundChannelState(2).position.z, 30.0f);
  p.life = 0;  // the row is emptied
  ScriptEntityRecords[2].words[0] = 0;
  // One update notices both losses: the emptied row ends the effect and the voice tied to it, the
  // cleared record ends the second effect.
  UpdateAttachedSounds();
  for (int ch = 0; ch < 3; ++ch) EXPECT_FALSE(m.channel(ch).inUse) << ch;
  m.Shutdown();
  // The record and character tables are global and the fixture does not reset them, so they are
  // emptied here for later tests.
  ScriptEntityRecords[2] = {};
  ResetAllPersoRows();
}

TEST_F(SoundTest, TheArchiveIsAskedBeforeTheDisk) {
  ToneSpec spec;
  // The archive's copy has 11025 Hz and the disk's 22050 Hz, so the cached format shows which one
  // was read.
  spec.rate = 11025;
  std::string error;
  ArchiveSourceDirectory datas{"DATAS", {}, {}};
  // AddDirectory returns the directory it added, so the chained calls nest and the file ends up
  // under DATAS/SOUND/menus.
  datas.AddDirectory("SOUND").AddDirectory("menus").AddFile("Trevix.wav", MakeToneWave(spec, &error));
  const BuiltArchive built = BuildArchive({datas});
  dir_->Write("Datas/sound.gtz", built.gtz);
  dir_->Write("Datas/sound.str", built.str);
  Sound("menus/Trevix", 0.2, 22050);  // the disk's copy is not the one played
  TheArchiveManager().AddArchive("Sound", "Datas/sound.gtz", "Datas/sound.str");
  SoundManager& m = Start();
  m.PlaySound2D("menus/Trevix", 100, 1);
  const int entry = m.FindCachedWave("menus/Trevix", kSoundFolder);
  ASSERT_GE(entry, 0);
  EXPECT_EQ(m.cacheEntry(entry).format.sampleRate, 11025u);
  m.Shutdown();
  // The manager goes before the archives it reads from. Resetting the pointer also keeps TearDown
  // from shutting it down a second time.
  manager_.reset();
  // The archive manager is shared by the whole process, and its files lie in a directory that
  // TearDown removes, so it must be closed here.
  TheArchiveManager().CloseAll();
}

}  // namespace
