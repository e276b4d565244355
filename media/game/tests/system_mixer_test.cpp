// The system mixer over scripted fake mixers (bounds, missing lines,
// failures, several devices), the media control device that is never
// opened, and the disc lookup over a fake drive table.
#include "media/game/mci_device.h"
#include "media/game/music_drive.h"
#include "media/game/system_mixer.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fake = platform::fake;
using platform::MixerTableDestination;
using platform::MixerTableDevice;
using platform::MixerTableLine;

// Puts the fake mixer table back to its reset state before and after each test. A test fills the
// table first and then constructs a SystemMixer, which looks up its lines at that moment.
class SystemMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Use();
    fake::Reset();
  }
  void TearDown() override { fake::Reset(); }
  platform::TableVolumeMixer& Table() { return fake::FakeVolumeMixerTable(); }

  // A device with a headphones destination, then speakers whose second
  // source is the wave out; the volumes start at 40000 and 20000.
  static MixerTableDevice SpeakersDevice(uint32_t maximum = 65535) {
    MixerTableDevice d{"card", {}};
    MixerTableDestination phones;
    // A type other than speakers in first place, so the mixer has to find its destination by type
    // and cannot rely on index 0.
    phones.line.componentType = 5;
    d.destinations.push_back(phones);
    MixerTableDestination speakers;
    speakers.line = {platform::kLineSpeakers, true, 0, maximum, 40000};
    // The odd value 1 makes it visible if a volume is written to the wrong source. It also puts
    // the wave out at index 1.
    speakers.sources.push_back({0x1003, true, 0, maximum, 1});  // a line in
    speakers.sources.push_back({platform::kLineWaveOut, true, 0, maximum, 20000});
    d.destinations.push_back(speakers);
    return d;
  }
  // Reads from device 0. Without a source it gives the destination's own line, so Value(1) is the
  // master volume and Value(1, 1) the wave out in SpeakersDevice.
  uint32_t Value(int destination, int source = -1) {
    const MixerTableDestination& d = Table().Devices()[0].destinations[size_t(destination)];
    return source < 0 ? d.line.value : d.sources[size_t(source)].value;
  }
};

TEST_F(SystemMixerTest, VolumesAreSetAndRestoredWhenTheMixerGoes) {
  Table().SetDevices({SpeakersDevice()});
  {
    SystemMixer mixer(0, 1);
    EXPECT_EQ(mixer.GetDestinationCount(), 2);
    EXPECT_EQ(mixer.SetWaveOutVolume(100), 1);
    // 0 and 65535 both differ from the starting 40000 and 20000, so the checks after the block
    // prove a real restore, done as the mixer is destroyed.
    EXPECT_EQ(mixer.SetMasterVolume(0), 1);
    EXPECT_EQ(Value(1, 1), 65535u);
    EXPECT_EQ(Value(1), 0u);
    EXPECT_EQ(Value(1, 0), 1u);  // the other source is left alone
  }
  EXPECT_EQ(Value(1), 40000u);
  EXPECT_EQ(Value(1, 1), 20000u);
}

TEST_F(SystemMixerTest, PercentsAreClampedAndRoundedUp) {
  Table().SetDevices({SpeakersDevice()});
  SystemMixer mixer(0, 0);
  struct Case {
    int8_t percent;
    uint32_t value;
  } cases[] = {{50, 32768}, {120, 65535}, {-5, 0}, {100, 65535}, {1, 656}};
  // 50 percent of 65535 is 32767.5, which becomes 32768, and 1 percent is 655.35, which becomes
  // 656. Percents outside 0 to 100 take the nearer end: 120 acts as 100 and -5 as 0.
  for (const Case& c : cases) {
    // An int8_t would be printed as a character, hence the cast in the message.
    EXPECT_EQ(mixer.destinations[1]->PercentToValue(c.percent), c.value) << int(c.percent);
    mixer.SetMasterVolume(c.percent);
    EXPECT_EQ(Value(1), c.value) << int(c.percent);
  }
}

TEST_F(SystemMixerTest, WithoutSpeakersNothingIsSet) {
  MixerTableDevice d = SpeakersDevice();
  // The wave out source is still there, but it is looked for beneath the speakers, so without them
  // neither volume can be set.
  d.destinations[1].line.componentType = 7;
  Table().SetDevices({d});
  SystemMixer mixer(0, 1);
  EXPECT_EQ(mixer.SetMasterVolume(50), 0);
  EXPECT_EQ(mixer.SetWaveOutVolume(100), 0);
  EXPECT_EQ(Value(1), 40000u);
  EXPECT_EQ(Value(1, 1), 20000u);
}

TEST_F(SystemMixerTest, DeviceIndicesAndLineCountsStayWithinWhatExists) {
  MixerTableDevice wide{"wide", {}};
  for (int i = 0; i < 25; ++i) {
    MixerTableDestination d;
    d.line.componentType = platform::kLineSpeakers;
    // 25 destinations with 40 sources apiece exceed what the mixer keeps. The surplus is left out,
    // and the count stops at kMaxMixerDestinations.
    d.sources.resize(40, {platform::kLineWaveOut, true, 0, 65535, 0});
    wide.destinations.push_back(d);
  }
  Table().SetDevices({SpeakersDevice(), wide});
  SystemMixer second(1, 0);
  EXPECT_EQ(second.GetDestinationCount(), kMaxMixerDestinations);
  EXPECT_NE(second.sources[19][29], nullptr);
  SystemMixer past(2, 0);  // two devices: index 2 does not exist
  // -1 stands for an index with no device behind it; a device that exists but refuses a call gives
  // 0, as the next test shows.
  EXPECT_EQ(past.GetDestinationCount(), -1);
  EXPECT_EQ(past.Open(2, 0), 0);
  EXPECT_EQ(past.SetMasterVolume(50), 0);
  SystemMixer again(0, 0);
  // The constructor has opened the device, so a second Open is turned down and returns 0.
  EXPECT_EQ(again.Open(0, 0), 0);  // already open
}

TEST_F(SystemMixerTest, RefusedCallsLeaveTheMixerWithoutLinesOrVolumes) {
  Table().SetDevices({SpeakersDevice()});
  Table().FailCall("GetCaps");
  SystemMixer noCaps(0, 1);
  EXPECT_EQ(noCaps.GetDestinationCount(), 0);
  EXPECT_EQ(noCaps.SetMasterVolume(10), 0);
  Table().FailCall("Open");
  SystemMixer notOpened(0, 1);
  EXPECT_EQ(notOpened.GetDestinationCount(), 0);
  // The two refusals above are used up, otherwise no destinations would be found. This one has to
  // last, since several lines ask for a control; they are then counted but have no volume to set.
  Table().FailCall("GetVolumeControl", -1);
  SystemMixer noControls(0, 1);
  EXPECT_EQ(noControls.GetDestinationCount(), 2);
  EXPECT_EQ(noControls.SetMasterVolume(10), 0);
  Table().ClearFailures();
  Table().SetDevices({});
  SystemMixer none(0, 1);
  EXPECT_EQ(MixerDeviceCount, 0);
  // An empty table gives the same -1 as an index past the end, because index 0 does not exist
  // either.
  EXPECT_EQ(none.GetDestinationCount(), -1);
}

TEST_F(SystemMixerTest, TheMediaDeviceIsNeverOpenAndStaysIdle) {
  DiscDevice disc;
  EXPECT_NE(disc.OpenByName("cdaudio", 0), 0u);
  EXPECT_EQ(disc.deviceId, 0u);
  EXPECT_EQ(disc.IsReady(), 0u);
  EXPECT_EQ(disc.GetMode(), 0u);
  EXPECT_EQ(disc.lastError, 257u);
  // The calls so far have failed without a message box, because reportFlag had not been set. With
  // it set, the failing Stop below shows one.
  EXPECT_TRUE(fake::MessageBoxes().empty());
  disc.reportFlag = 1;
  disc.Stop();
  ASSERT_EQ(fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(fake::MessageBoxes()[0].caption, "MCI Error");
  // A code without a text of its own still produces a box, the second one, with a general text.
  ShowMciError(99);
  EXPECT_EQ(fake::MessageBoxes()[1].text, "Unknown Error");
}

TEST_F(SystemMixerTest, TheDiscIsTheFirstOpticalDriveHoldingTheMusicFile) {
  TempGameDir dir;
  const std::string root = dir.Path() + "/";
  for (const char* d : {"A", "C", "D", "E"}) std::filesystem::create_directories(root + d);
  dir.Write("C/Datas/Musics/01.mp3", "x");  // a fixed drive: not a disc
  // D stays an optical drive without the file, so the search has to go past it. The upper-case
  // path shows that letter case does not matter.
  dir.Write("E/DATAS/MUSICS/01.MP3", "x");
  fake::SetDrives({{root + "A/", platform::DriveKind::kRemovable},
                   {root + "C/", platform::DriveKind::kFixed},
                   {root + "D/", platform::DriveKind::kOptical},
                   {root + "E/", platform::DriveKind::kOptical}});
  EXPECT_EQ(FindMusicDrive(), root + "E/");
  DiscDevice disc;
  // An earlier path is replaced by the root that was found, not kept or added to.
  disc.path = "old";
  EXPECT_EQ(disc.StoreRoot(), 1);
  EXPECT_EQ(disc.path, root + "E/");
  // The directory E still exists, but the search goes by the drive table. D is the one optical
  // drive left and lacks the file, so the result is empty.
  fake::SetDrives({{root + "A/", platform::DriveKind::kRemovable}, {root + "D/", platform::DriveKind::kOptical}});
  EXPECT_EQ(FindMusicDrive(), "");
  fake::SetDrives({});
  EXPECT_EQ(FindMusicDrive(), "");
}

}  // namespace
