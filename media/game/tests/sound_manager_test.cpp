// The sound manager on the fake mixer: the play limits, counts, the cache
// and its eviction, slow-motion pitch, volumes, voice lengths, the stop
// selectors, sessions and the silent game, as one table of cases; then the
// faults it mends (end events from another thread, one name as effect and
// voice, names too long, damaged files).
#include "media/game/tests/sound_test_fixture.h"

#include "platform/random.h"

#include <functional>
#include <thread>

namespace {

namespace fake = platform::fake;

// One row of the table. `what` is the label SCOPED_TRACE prints with a failure; `run` receives the
// fixture itself and reaches its public helpers. A failed ASSERT inside `run` returns from that
// lambda alone, so the rows after it still run.
struct Case {
  const char* what;
  std::function<void(SoundTest&)> run;
};

const Case kCases[] = {
    {"a fourth PlaySound3D is silent and plays stays 3; PlayWeaponSound3D still plays",
     [](SoundTest& t) {
       t.Sound("fx/shot");
       SoundManager& m = t.Start();
       // The first three requests take channels 0 to 2. The fourth takes no channel and does not
       // raise `plays`, which is why the weapon shot further down lands on channel 3.
       for (int i = 0; i < 4; ++i) m.PlaySound3D("fx/shot", 100, kHere, 1);
       const int entry = m.FindCachedWave("fx/shot", kSoundFolder);
       ASSERT_GE(entry, 0);
       EXPECT_EQ(t.ChannelsInUse(), 3);
       EXPECT_EQ(m.cacheEntry(entry).plays, 3);
       m.PlayWeaponSound3D("fx/shot", kHere, UnitZ, 0);
       EXPECT_EQ(t.ChannelsInUse(), 4);
       EXPECT_EQ(m.cacheEntry(entry).plays, 4);
       // A last argument of 0 reaches the mixer as one play. With 1 the same call gives count 0,
       // the endless repeat, as the session tests show.
       EXPECT_EQ(fake::SoundChannelState(3).count, 1);
     }},
    {"play counts 0, 1 and 2 reach the mixer; 0 repeats until stopped",
     [](SoundTest& t) {
       t.Sound("a");
       t.Sound("b");
       t.Sound("c");
       SoundManager& m = t.Start();
       // Channels are handed out from 0 upwards, so the three names sit on channels 0, 1 and 2 in
       // the order of these calls.
       m.PlaySound2D("a", 100, 0);
       m.PlaySound2D("b", 100, 1);
       m.PlaySound2D("c", 100, 2);
       EXPECT_EQ(fake::SoundChannelState(0).count, 0);
       EXPECT_EQ(fake::SoundChannelState(1).count, 1);
       EXPECT_EQ(fake::SoundChannelState(2).count, 2);
       EXPECT_TRUE(fake::SoundChannelState(0).relative);  // the polar origin
     }},
    {"PlayVoice with tag -1 repeats until StopSoundByName, another tag plays once",
     [](SoundTest& t) {
       t.Voice("line");
       SoundManager& m = t.Start();
       m.PlayVoice("line", -1);
       EXPECT_EQ(fake::SoundChannelState(0).count, 0);
       m.StopSoundByName("line");
       EXPECT_FALSE(fake::SoundChannelState(0).playing);
       EXPECT_EQ(t.ChannelsInUse(), 0);
       // Stopping ends the play but keeps the wave cached: the lookup still finds an entry, with
       // its count back at 0.
       EXPECT_EQ(m.cacheEntry(m.FindCachedWave("line", kVoiceFolder)).plays, 0);
       // The stopped line freed channel 0, so the new play is found at the same index.
       m.PlayVoice("line", 3);
       EXPECT_EQ(fake::SoundChannelState(0).count, 1);
     }},
    {"a 37th name with all entries busy is dropped; then the least recently used idle wave goes, the lower "
     "index on equal times",
     [](SoundTest& t) {
       for (int i = 0; i < 38; ++i) t.Sound("w" + std::to_string(i));
       SoundManager& m = t.Start();
       auto name = [](int i) { return "w" + std::to_string(i); };
       for (int i = 0; i < 31; ++i) m.PlaySound2D(name(i).c_str(), 100, 0);  // loops on channels 0..30
       // One channel is left after the 31 loops, so each play has to end before the next name can
       // start. The five names fill the cache to 36 entries and leave these five idle.
       for (int i = 31; i < 36; ++i) {  // played and ended on channel 31
         m.PlaySound2D(name(i).c_str(), 100, 1);
         fake::EndSoundPlay(31);
         m.ApplyEndEvents();
       }
       m.PlaySound2D("w36", 100, 1);  // every idle entry was used this instant
       EXPECT_EQ(m.FindCachedWave("w36", kSoundFolder), -1);
       EXPECT_EQ(t.ChannelsInUse(), 31);
       // The fake clock stands still by itself. Without this step the idle entries would still
       // count as used this instant, and "w36" would be dropped a second time.
       fake::AdvanceTime(1.0);
       for (int i = 33; i < 36; ++i) {  // newer than 31 and 32
         m.PlaySound2D(name(i).c_str(), 100, 1);
         // The end is only queued here. The next PlaySound2D applies it before it looks for a
         // channel, so channel 31 is free again in time.
         fake::EndSoundPlay(31);
       }
       // Entries 31 and 32 were last used at 10.0, entries 33 to 35 at 11.0. The two oldest are
       // equal, so the lower index, 31, is the one given up.
       m.PlaySound2D("w36", 100, 1);
       EXPECT_EQ(m.FindCachedWave("w36", kSoundFolder), 31);
       EXPECT_EQ(m.FindCachedWave("w31", kSoundFolder), -1);
       fake::EndSoundPlay(31);
       // Entry 31 now holds "w36", used at 11.0. That leaves entry 32, still at 10.0, as the
       // oldest idle one.
       m.PlaySound2D("w37", 100, 1);
       EXPECT_EQ(m.FindCachedWave("w37", kSoundFolder), 32);
       // One wave was freed for "w36" and one for "w37". The earlier refusal of "w36" freed
       // nothing.
       EXPECT_EQ(int(fake::SoundCallsStartingWith("FreeWave").size()), 2);
     }},
    {"names that differ in case are two entries",
     [](SoundTest& t) {
       t.Sound("menus/Disp");
       SoundManager& m = t.Start();
       m.PlaySound2D("menus/Disp", 100, 1);
       m.PlaySound2D("MENUS/DISP", 100, 1);  // the disk lookup ignores case, the cache does not
       EXPECT_NE(m.FindCachedWave("menus/Disp", kSoundFolder), m.FindCachedWave("MENUS/DISP", kSoundFolder));
       // Two different indices would also come out if one lookup had failed with -1. Two created
       // waves show that both names were loaded, though there is one file on disk.
       EXPECT_EQ(t.CreatedWaves(), 2);
     }},
    {"a 22050 Hz effect plays at 12306 Hz in slow motion level 2 and at its own rate at level 5",
     [](SoundTest& t) {
       t.Sound("a");
       SoundManager& m = t.Start();
       SlowMotionLevel = 2;
       m.PlaySound2D("a", 100, 1);
       EXPECT_EQ(fake::SoundChannelState(0).frequency, 12306);
       SlowMotionLevel = 5;
       m.PlaySound3D("a", 100, kHere, 1);
       // The value is 0 and not 22050: at its natural pitch an effect has no rate set on its
       // channel, while a voice has one set even then.
       EXPECT_EQ(fake::SoundChannelState(1).frequency, 0);
     }},
    {"a 3.9 s voice line reports 3.0, and 6.0 at slow-motion level 2",
     [](SoundTest& t) {
       t.Voice("long", 3.9);
       SoundManager& m = t.Start();
       EXPECT_EQ(m.PlayVoice("long", 1), 3.0f);
       EXPECT_EQ(fake::SoundChannelState(0).frequency, 22050);  // voices always set it
       SlowMotionLevel = 2;
       // The length is cut to whole seconds before it is doubled: 3.9 becomes 3.0, then 6.0.
       // Doubling first would give 7.8, cut to 7.0.
       EXPECT_EQ(m.PlayPersoVoice("long", 1, 0, 0), 6.0f);
       EXPECT_EQ(fake::SoundChannelState(1).frequency, 12306);
     }},
    {"SFXVolume 70 and volume percent 50 give 11468",
     [](SoundTest& t) {
       t.Sound("a");
       SoundManager& m = t.Start();
       m.PlaySound3D("a", 50, kHere, 1);
       // 50 percent of the setting 70 is 35, and 35 * 327.67 = 11468.45, cut to 11468.
       EXPECT_EQ(fake::SoundChannelState(0).volume, 11468);
       ConfigSettings.voiceVolume = 100;
       ConfigSettings.sfxVolume = 100;
       m.ApplySettings();
       // The sound already playing is rescaled from the 50 percent it was started with, without a
       // new play: 50 * 327.67 = 16383.5, cut to 16383.
       m.ApplyVolumeByKind(0);
       EXPECT_EQ(fake::SoundChannelState(0).volume, int(50.0f * 327.67f));
     }},
    {"StopChannelsByKind(2) stops 2D effects only; StopChannelsKeepMusic(0) stops every other kind",
     [](SoundTest& t) {
       t.Sound("a");
       t.Voice("v");
       SoundManager& m = t.Start();
       // The three plays repeat, so nothing but a stop can free their channels. They take channel
       // 0 (2D effect), 1 (3D effect) and 2 (voice).
       m.PlaySound2D("a", 100, 0);
       m.PlaySound3D("a", 100, kHere, 0);
       m.PlayVoice("v", -1);
       m.StopChannelsByKind(2);
       EXPECT_FALSE(m.channel(0).inUse);
       EXPECT_TRUE(m.channel(1).inUse);
       EXPECT_TRUE(m.channel(2).inUse);
       m.StopChannelsKeepMusic(0);
       EXPECT_EQ(t.ChannelsInUse(), 0);
     }},
    {"after a SoundOutput change the new session loads its waves again",
     [](SoundTest& t) {
       t.Sound("a");
       t.Wave("sound", "menus/WaitADPCM", 0.5, 22050, true);
       SoundManager& m = t.Start();
       m.PlaySound2D("a", 100, 1);
       // A changed output takes hold when the session is opened again, hence the close and open
       // below. The setting 1 shows up in the mixer's call as output=2 with a device name.
       ConfigSettings.soundOutput = 1;
       m.CloseSession();
       m.OpenSession();
       m.PlaySound2D("menus/WaitADPCM", 100, 1);
       m.PlaySound2D("a", 100, 1);
       // Three waves: "a" in the first session, then the ADPCM wave and "a" again in the second,
       // because cached waves do not outlive their session.
       EXPECT_EQ(t.CreatedWaves(), 3);
       EXPECT_EQ(fake::SoundCallsStartingWith("OpenSession").back(),
                 "OpenSession rate=22050 channels=32 output=2 device=Fake Output");
     }},
    {"without a sound device the game is silent and voices give 2.0",
     [](SoundTest& t) {
       t.Voice("v");
       // Has to come before Start, because Init is what opens the session and finds the device
       // missing.
       fake::SetSoundDeviceAvailable(false);
       SoundManager& m = t.Start();
       EXPECT_FALSE(m.active());
       // The file lasts 0.2 s and would report 0.0 if it were played, so 2.0 is a fixed answer
       // that does not depend on the line.
       EXPECT_EQ(m.PlayVoice("v", 1), 2.0f);
       EXPECT_EQ(m.PlayPersoVoice("v", 1, 0, 1), 2.0f);
       m.PlaySound2D("v", 100, 1);
       EXPECT_EQ(fake::SoundCallsStartingWith("Play").size(), 0u);
       EXPECT_EQ(m.systemMixer(), nullptr);
     }},
};

TEST_F(SoundTest, PlayRulesOfTheManager) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The framework has already run SetUp once, so every row first undoes the state before it and
    // then builds its own. The framework's closing TearDown undoes the last row.
    TearDown();
    SetUp();
    c.run(*this);
  }
}

TEST_F(SoundTest, EndEventsFromTheMixersThreadWaitForTheGameThread) {
  Sound("a");
  SoundManager& m = Start();
  m.PlaySound2D("a", 100, 1);
  const int entry = m.FindCachedWave("a", kSoundFolder);
  // The join makes sure the end event has arrived before the checks, so they show that it is
  // waiting and not that it is late.
  std::thread mixer([] { fake::EndSoundPlay(0); });
  mixer.join();
  // Queued: nothing of the manager's records changed yet.
  EXPECT_TRUE(m.channel(0).inUse);
  EXPECT_EQ(m.cacheEntry(entry).plays, 1);
  // The queued end takes the count from 1 to 0 and frees channel 0; the new play then raises it to
  // 1 again. Were the event not applied first, the count would be 2 and the play would sit on
  // channel 1.
  m.PlaySound2D("a", 100, 1);  // any call applies it first
  EXPECT_EQ(m.cacheEntry(entry).plays, 1);
  EXPECT_TRUE(m.channel(0).inUse);  // taken again by the new play
}

TEST_F(SoundTest, AnEffectAndAVoiceOfOneNameAreTwoFiles) {
  // The two files differ in sample rate, so the format kept in a cache entry tells which of them
  // was loaded.
  Sound("menus/Speaker_0102", 0.2, 22050);
  Voice("menus/Speaker_0102", 0.2, 11025);
  SoundManager& m = Start();
  m.PlaySound2D("menus/Speaker_0102", 100, 1);
  m.PlayVoice("menus/Speaker_0102", 1);
  const int effect = m.FindCachedWave("menus/Speaker_0102", kSoundFolder);
  const int voice = m.FindCachedWave("menus/Speaker_0102", kVoiceFolder);
  ASSERT_GE(effect, 0);
  ASSERT_GE(voice, 0);
  EXPECT_NE(effect, voice);
  EXPECT_EQ(m.cacheEntry(effect).format.sampleRate, 22050u);
  EXPECT_EQ(m.cacheEntry(voice).format.sampleRate, 11025u);
  // The name alone selects what to stop, so the effect and the voice both end.
  m.StopSoundByName("menus/Speaker_0102");
  EXPECT_EQ(ChannelsInUse(), 0);
}

TEST_F(SoundTest, NamesAndPathsTooLongAreDroppedNotCut) {
  // "datas/voices/" + name + ".wav" may hold 255 characters: 238 for the name.
  const std::string fits(238, 'v'), tooLong(239, 'v');
  // The folder takes 13 characters and the extension 4, and 255 - 17 = 238.
  Voice(fits);
  Voice(tooLong.substr(0, 200));
  SoundManager& m = Start();
  EXPECT_EQ(m.PlayVoice(fits.c_str(), 1), 0.0f);  // 0.2 s: played, 0 whole seconds
  // Both names consist of the same letter, so cutting this one by a character would give the name
  // that exists, and it would play. The -1.0 here and the single created wave at the end show that
  // it was dropped.
  EXPECT_EQ(m.PlayVoice(tooLong.c_str(), 1), -1.0f);
  const std::string huge(5000, 'x');
  EXPECT_EQ(m.PlayVoice(huge.c_str(), 1), -1.0f);
  m.PlaySound2D(huge.c_str(), 100, 1);
  EXPECT_EQ(CreatedWaves(), 1);
}

TEST_F(SoundTest, MissingAndDamagedWavesAreDroppedWithADebugLine) {
  // The length 20 is passed because the header contains zero bytes; without it the string would
  // end after 5 characters. The 'fmt ' chunk claims 0xffffffff bytes, and the file stops right
  // behind that size.
  dir_->Write("datas/voices/broken.wav", std::string("RIFF\x10\0\0\0WAVEfmt \xff\xff\xff\xff", 20));
  SoundManager& m = Start();
  EXPECT_EQ(m.PlayVoice("broken", 1), -1.0f);
  EXPECT_EQ(m.PlayVoice("absent", 1), -1.0f);
  // The debug lines are joined, so the searches do not depend on how a message was split into
  // writes.
  std::string log;
  for (const std::string& line : fake::DebugWrites()) log += line;
  EXPECT_NE(log.find("datas/voices/broken.wav not played: it has a 'fmt ' chunk that runs past"), std::string::npos)
      << log;
  EXPECT_NE(log.find("datas/voices/absent.wav not found"), std::string::npos) << log;
  EXPECT_EQ(ChannelsInUse(), 0);
  // A load that fails must not leave a wave behind in the cache.
  for (int i = 0; i < kWaveCacheSize; ++i) EXPECT_EQ(m.cacheEntry(i).wave, 0u);
}

}  // namespace
