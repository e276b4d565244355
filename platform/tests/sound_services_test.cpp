// The platform's sound services without a sound card: the table volume
// mixer (lines, bounds, failures, the output gain it sets), the optical
// drives of a mount table, the case-blind disc file test, the media control
// stand-in, and the fake mixer's end events.
#include "platform/drive_table.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "platform/mci_commands.h"
#include "platform/table_volume_mixer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Source -1 asks for the destination line itself and 0 for its first source; an index one past the
// end, of either kind, must be refused.
TEST(TableVolumeMixerTest, TheVirtualMixerHasSpeakersWithAWaveOutSource) {
  TableVolumeMixer mixer;
  MixerCaps caps;
  ASSERT_EQ(mixer.DeviceCount(), 1);
  ASSERT_TRUE(mixer.GetCaps(0, &caps));
  EXPECT_EQ(caps.destinations, 1);
  const MixerHandle h = mixer.Open(0);
  ASSERT_NE(h, 0u);
  MixerLineInfo speakers, waveOut, none;
  ASSERT_TRUE(mixer.GetLineInfo(h, 0, -1, &speakers));
  EXPECT_EQ(speakers.componentType, kLineSpeakers);
  EXPECT_EQ(speakers.connections, 1);
  ASSERT_TRUE(mixer.GetLineInfo(h, 0, 0, &waveOut));
  EXPECT_EQ(waveOut.componentType, kLineWaveOut);
  EXPECT_FALSE(mixer.GetLineInfo(h, 0, 1, &none));
  EXPECT_FALSE(mixer.GetLineInfo(h, 1, -1, &none));

  // Starts at a value the final check would reject, so the test fails if onChange never runs.
  float gain = -1.0f;
  mixer.onChange = [&](const MixerTableDevice& d) { gain = VirtualMixerGain(d); };
  MixerControlInfo master, wave;
  ASSERT_TRUE(mixer.GetVolumeControl(h, speakers.lineId, &master));
  ASSERT_TRUE(mixer.GetVolumeControl(h, waveOut.lineId, &wave));
  EXPECT_EQ(master.maximum, 65535u);
  ASSERT_TRUE(mixer.SetControlValue(h, master.controlId, 32768));
  ASSERT_TRUE(mixer.SetControlValue(h, wave.controlId, 70000));  // kept within the bounds
  uint32_t value = 0;
  ASSERT_TRUE(mixer.GetControlValue(h, wave.controlId, &value));
  EXPECT_EQ(value, 65535u);
  // 32768 / 65535 is about 0.500008, and the wave control was held to its maximum, so the gain
  // lands within 1e-4 of one half.
  EXPECT_NEAR(gain, 0.5f, 1e-4f);
}

TEST(TableVolumeMixerTest, FailuresAndAMissingOutputAreReported) {
  TableVolumeMixer mixer;
  // Without a count the failure is used up by one call; with -1, as below, it still holds on the
  // second call.
  mixer.FailCall("Open");
  EXPECT_EQ(mixer.Open(0), 0u);
  EXPECT_NE(mixer.Open(0), 0u);  // once only
  mixer.FailCall("GetControlValue", -1);
  uint32_t value;
  EXPECT_FALSE(mixer.GetControlValue(1, 0x8000FFFF, &value));
  EXPECT_FALSE(mixer.GetControlValue(1, 0x8000FFFF, &value));
  // Set after the mixer has already been opened, so availability has to be asked for at the time
  // of the call.
  mixer.available = [] { return false; };
  EXPECT_EQ(mixer.DeviceCount(), 0);
  MixerCaps caps;
  EXPECT_FALSE(mixer.GetCaps(0, &caps));
}

// The file system type decides, not the device name: the iso9660 image on a loop device counts,
// while ext4, proc and the malformed line are passed over.
TEST(DriveTableTest, OpticalMountsBecomeDriveRoots) {
  const char* mounts =
      "/dev/sda1 / ext4 rw,relatime 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
      "/dev/sr1 /media/My\\040Disc udf ro 0 0\n"
      "/dev/loop0 /mnt/iso/ iso9660 ro 0 0\n"
      "garbage\n";
  const std::vector<DriveEntry> drives = OpticalDrivesOfMountTable(mounts);
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].root, "/media/cdrom/");
  // The table writes a space in a path as the octal escape \040 (32), which must be decoded. Each
  // root ends in exactly one slash, whether or not the mount point had one.
  EXPECT_EQ(drives[1].root, "/media/My Disc/");
  EXPECT_EQ(drives[2].root, "/mnt/iso/");
  for (const DriveEntry& d : drives) EXPECT_EQ(d.kind, DriveKind::kOptical);
  EXPECT_TRUE(OpticalDrivesOfMountTable("").empty());
}

TEST(DriveTableTest, TheDiscFileIsFoundWithoutRegardToCase) {
  fake::Use();  // refused paths are logged to its debug output
  // The process id keeps test runs going on at the same time out of each other's directories.
  const fs::path root = fs::temp_directory_path() / ("kvx-disc-" + std::to_string(::getpid()));
  fs::create_directories(root / "DATAS" / "musics");
  // The temporary stream is closed at the end of this statement, so the file is on disk before the
  // lookups.
  std::ofstream(root / "DATAS" / "musics" / "01.MP3") << "x";
  fs::create_directories(root / "DATAS" / "folder.mp3");
  EXPECT_TRUE(FileExistsBelow(root.string() + "/", "Datas/Musics/01.mp3"));
  // Backslashes separate directories too, and the root may come without its final slash.
  EXPECT_TRUE(FileExistsBelow(root.string(), "Datas\\Musics\\01.mp3"));
  EXPECT_FALSE(FileExistsBelow(root.string(), "Datas/Musics/02.mp3"));
  EXPECT_FALSE(FileExistsBelow(root.string(), "Datas/folder.mp3"));  // not a regular file
  EXPECT_FALSE(FileExistsBelow(root.string(), "../outside"));
  fs::remove_all(root);
}

TEST(MciStandInTest, EveryCommandFailsWithAKnownText) {
  EXPECT_EQ(SendMciCommand(0, 0x803, 0x2002, nullptr), kMciErrorInvalidDeviceName);
  EXPECT_EQ(SendMciCommand(0, 0x814, 0x100, nullptr), kMciErrorInvalidDeviceId);
  std::string text;
  EXPECT_TRUE(GetMciErrorText(kMciErrorInvalidDeviceId, &text));
  EXPECT_FALSE(text.empty());
  EXPECT_FALSE(GetMciErrorText(12345, &text));
}

// The fake backend's state outlives a single test, so it is reset on both sides of each one. The
// mixer is borrowed from the platform and never deleted here.
class FakeSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Use();
    fake::Reset();
    mixer_ = Get().sound;
    ASSERT_TRUE(mixer_->OpenSession({}));
    // Static, so the bytes stay valid after SetUp returns, whether or not the mixer copies them.
    static const uint8_t samples[4] = {};
    wave_ = mixer_->CreateWave({22050, 1, 16, samples, sizeof samples, "w"});
  }
  void TearDown() override { fake::Reset(); }
  SoundMixer* mixer_ = nullptr;
  WaveId wave_ = 0;
};

// The last argument of Play comes back as the end event's userValue. Play 7 ends when 9 takes over
// channel 0, 8 by the first Stop, and 9 by EndSoundPlay; the repeated Stop and the idle channel 5
// must add no event.
TEST_F(FakeSoundTest, EveryPlayEndsOnceWhetherStoppedReplacedOrFinished) {
  mixer_->Play(0, wave_, 1, 7);
  mixer_->Play(1, wave_, 0, 8);
  mixer_->Play(0, wave_, 2, 9);  // replaces play 7
  mixer_->Stop(1);
  mixer_->Stop(1);  // nothing plays any more
  fake::EndSoundPlay(0);
  fake::EndSoundPlay(5);  // never played
  std::vector<uint32_t> ended;
  ChannelEnd e;
  while (mixer_->TakeEndEvent(&e)) ended.push_back(e.userValue);
  EXPECT_EQ(ended, (std::vector<uint32_t>{7, 8, 9}));
}

// The first Play uses up the frequency, so the second one on the same channel reports 0.
TEST_F(FakeSoundTest, AFrequencyAppliesToTheNextPlayOnly) {
  mixer_->SetFrequency(0, 12306);
  mixer_->Play(0, wave_, 1, 0);
  EXPECT_EQ(fake::SoundChannelState(0).frequency, 12306);
  mixer_->Stop(0);
  mixer_->Play(0, wave_, 1, 0);
  EXPECT_EQ(fake::SoundChannelState(0).frequency, 0);
}

TEST_F(FakeSoundTest, WithoutAnOutputNoSessionOpensAndTheMixerHasNoDevice) {
  // SetUp left a session open, so it is closed before a new one is tried without a device.
  mixer_->CloseSession();
  fake::SetSoundDeviceAvailable(false);
  EXPECT_FALSE(mixer_->OpenSession({}));
  EXPECT_EQ(Get().volumeMixer->DeviceCount(), 0);
}

}  // namespace
