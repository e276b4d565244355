// The sound library on the fake sound buffers: the version box, decibels
// and pans, pools that duplicate a playing buffer and reuse an idle one,
// the memory budget, the device's errors; streams: the block sizes, short
// sounds loaded whole, the ring refilled block by block to the end of the
// data (and rewound with flag 8).
#include "media/sound_lib/sound_library.h"
#include "media/sound_lib/sound_stream.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using platform::fake::SoundBufferCalls;

// PCM delivered by the callbacks from memory.
struct Source {
  explicit Source(std::vector<uint8_t> data) : bytes(std::move(data)) {}
  std::vector<uint8_t> bytes;
  int32_t rate = 22050, bits = 16, channels = 2;
  size_t at = 0;
  int seeks = 0, closes = 0, reads = 0;
  // One entry per Read call, put in before the length check, so a refused read is listed too; the
  // last entry tells how much the library asked for at the end of the data.
  std::vector<int32_t> readSizes;

  // All four callbacks get the Source itself as their user value, so it must outlive whatever may
  // still call them. Open sets the read position back to 0, which lets one Source be opened again.
  static int Open(const char*, int32_t* size, int32_t* rate, int32_t* bits, int32_t* channels, void* user) {
    auto* s = static_cast<Source*>(user);
    *size = int32_t(s->bytes.size());
    *rate = s->rate;
    *bits = s->bits;
    *channels = s->channels;
    s->at = 0;
    return 1;
  }
  static int Read(void* buffer, int32_t count, void* user) {
    auto* s = static_cast<Source*>(user);
    ++s->reads;
    s->readSizes.push_back(count);
    // A read is all or nothing: past the end it copies nothing, leaves the position alone and
    // returns 0. The library must therefore ask for exactly what is left, such as 1696 bytes at
    // the end of 100000 read in blocks of 2048.
    if (s->at + size_t(count) > s->bytes.size()) return 0;
    std::memcpy(buffer, s->bytes.data() + s->at, size_t(count));
    s->at += size_t(count);
    return 1;
  }
  static int32_t Seek(int32_t value, int32_t kind, void* user) {
    auto* s = static_cast<Source*>(user);
    ++s->seeks;
    // Only the rewind kind moves the position, and its value is taken as a byte offset from the
    // start of the data. Other kinds are counted and answered with the unchanged position.
    if (kind == kSeekKindRewind) s->at = size_t(value);
    return int32_t(s->at);
  }
  static void Close(void* user) { ++static_cast<Source*>(user)->closes; }
};

// The values run from 1 to 251 and start over, so no byte is 0 and zeros found in a ring can't be
// sound data. 2048 is not a multiple of 251, so each block starts 40 steps further on in the
// pattern and a block in the wrong place shows.
std::vector<uint8_t> Ramp(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(1 + i % 251);
  return v;
}

int CountCalls(const std::string& prefix) {
  int n = 0;
  // rfind from position 0 matches only at the start of the entry. A prefix that ends in a space,
  // such as "Duplicate ", also keeps out calls whose names merely begin the same way.
  for (const std::string& c : SoundBufferCalls()) n += c.rfind(prefix, 0) == 0;
  return n;
}

// Each test starts on a freshly reset fake platform with the library initialised but no device
// open. Tests that play something call OpenDevice first; the others use the closed state to check
// refusals.
class SoundLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    platform::fake::SetAutoStep(0.0);
    ASSERT_EQ(lib_.Init(kSoundLibraryVersion, 0), 1);
  }
  void TearDown() override {
    // The library shuts down before the reset, so it releases its buffers while the fake still
    // knows them.
    lib_.Shutdown();
    platform::fake::Reset();
  }
  void OpenDevice() { ASSERT_EQ(lib_.CreateDevice(nullptr, lib_.GetDevice(0), kSoundMode2D), 1) << lib_.LastError(); }
  SoundRecord* Load(Source& s, const char* name = "sound") {
    return lib_.LoadSound(name, &Source::Open, &Source::Read, &Source::Close, &s);
  }

  SoundLibrary lib_;
};

// This test does without the fixture, whose SetUp would already have called Init. A matching
// version shows no box; another one shows a single box, and Init still returns 1.
TEST(SoundLibraryVersion, AnotherVersionShowsTheBoxAndGoesOn) {
  platform::fake::Use();
  platform::fake::Reset();
  {
    SoundLibrary lib;
    EXPECT_EQ(lib.Init(kSoundLibraryVersion, 1), 1);
    EXPECT_TRUE(platform::fake::MessageBoxes().empty());
    lib.Shutdown();
  }
  SoundLibrary lib;
  EXPECT_EQ(lib.Init(109000, 0), 1);
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  const platform::fake::MessageBoxRecord& box = platform::fake::MessageBoxes()[0];
  EXPECT_EQ(box.caption, "WARNING...");
  EXPECT_EQ(box.text.find("DARODUD reports to be at version 109017\nand LIBRARY indicates version 109000."), 0u)
      << box.text;
  EXPECT_EQ(lib.DeviceCount(), 2) << "the devices are enumerated all the same";
  lib.Shutdown();
  platform::fake::Reset();
}

// The volumes follow 2000 x log10(percent / 100): 50 gives -602.06, cut to -602, and 10 gives
// -2000. Zero and below end at -10000, above 100 at 0. A pan takes the loss of the remaining
// share: 30 leaves 70 percent, 309.8, cut to 309 and not rounded up, with the sign of the pan.
TEST(SoundLibraryDecibels, PercentsAndPansInHundredthsOfADecibel) {
  struct Case {
    int32_t percent, attenuation;
  } volumes[] = {{0, -10000}, {100, 0}, {50, -602}, {10, -2000}, {1, -4000}, {-5, -10000}, {120, 0}};
  for (const Case& c : volumes) EXPECT_EQ(Attenuation(c.percent), c.attenuation) << c.percent;
  EXPECT_EQ(PanAttenuation(30), 309);
  EXPECT_EQ(PanAttenuation(-30), -309);
  EXPECT_EQ(PanAttenuation(0), 0);
  EXPECT_EQ(PanAttenuation(100), 10000);
}

TEST(SoundLibrary3D, SoftwareThreeDGivesVolumeAndPanByPlace) {
  platform::ListenerParams listener;  // at the origin, facing +z, top +y
  struct Case {
    platform::SoundVec source;
    float minDistance, maxDistance;
    int32_t volume, pan;
  } cases[] = {
      {{0, 0, 5}, 10, 100, 100, 0},       // inside the minimum distance
      {{0, 0, 40}, 10, 100, 25, 0},       // min x 100 / d
      {{0, 0, 400}, 10, 100, 10, 0},      // past the maximum: min x 100 / max
      {{0, 0, 400}, 10, 0, 0, 0},         // no maximum: silent
      {{0, 0, -40}, 10, 100, 23, 0},      // behind: 0.95 of it
      {{30, 0, 40}, 10, 100, 20, 60},     // to the right
      {{-30, 0, 40}, 10, 100, 20, -60},   // to the left
  };
  for (const Case& c : cases) {
    // Worked through for the source at (30, 0, 40): it is 50 away, so the volume is 10 x 100 / 50
    // = 20 and the pan 100 x 30 / 50 = 60. Behind the listener 25 x 0.95 = 23.75 is cut to 23.
    const Software3DResult r = Software3D(listener, c.source, c.minDistance, c.maxDistance);
    EXPECT_EQ(r.volume, c.volume) << c.source.x << "," << c.source.z;
    EXPECT_EQ(r.pan, c.pan) << c.source.x << "," << c.source.z;
  }
}

TEST_F(SoundLibraryTest, TheListenerGoesToA3DDeviceOnceAfterEachChange) {
  EXPECT_EQ(lib_.ApplyListener(), 0);
  EXPECT_EQ(lib_.LastError(), kSndNot3D);
  ASSERT_EQ(lib_.CreateDevice(nullptr, lib_.GetDevice(0), kSoundMode3D), 1);
  EXPECT_EQ(CountCalls("SetListener"), 1) << "sent when the device opens";
  // An unchanged listener is still a success: the call returns 1 without sending anything, so a
  // caller may apply it as often as it likes.
  EXPECT_EQ(lib_.ApplyListener(), 1);
  EXPECT_EQ(CountCalls("SetListener"), 1) << "nothing changed";
  lib_.Listener().params.position = {1, 2, 3};
  EXPECT_EQ(lib_.ApplyListener(), 1);
  EXPECT_EQ(CountCalls("SetListener pos=(1,2,3)"), 1);
}

TEST_F(SoundLibraryTest, VolumePanFrequencyAndPositionReachTheBuffer) {
  OpenDevice();
  Source s{Ramp(4000)};
  SoundRecord* sound = Load(s);
  ASSERT_NE(sound, nullptr);
  const int32_t i = lib_.PlaySound2D(sound, 0);
  ASSERT_GE(i, 0);
  // Two numberings meet here: i is the library's buffer index, which its setters take, while id is
  // the fake's own number, used to look at the state behind it.
  const int id = 2;  // buffer 1 is the primary
  lib_.SetVolume(i, 50);
  lib_.SetPan(i, 30);
  lib_.SetFrequency(i, 50);
  // The sound has 4000 bytes, so the last valid position is 3999.
  lib_.SetPosition(i, 999999);
  platform::fake::FakeSoundBufferState state = platform::fake::SoundBufferState(id);
  EXPECT_EQ(state.volume, -602);
  EXPECT_EQ(state.pan, 309);
  EXPECT_EQ(state.frequency, 100u) << "clamped to 100..100000";
  EXPECT_EQ(state.position, 3999u) << "clamped to the sound";
  EXPECT_EQ(state.bytes, s.bytes);
  lib_.SetMasterVolume(50);
  lib_.SetSwapStereo(true);
  // The state is a snapshot, and the volume and pan are set again after the master volume and
  // stereo swap change, so the test only relies on those settings acting on later set calls. The
  // swap turns the pan of 309 into -309.
  lib_.SetVolume(i, 50);
  lib_.SetPan(i, 30);
  state = platform::fake::SoundBufferState(id);
  EXPECT_EQ(state.volume, -301);
  EXPECT_EQ(state.pan, -309);
}

TEST_F(SoundLibraryTest, APlayingBufferIsDuplicatedAndAnIdleOneReused) {
  OpenDevice();
  Source s{Ramp(2000)};
  SoundRecord* sound = Load(s);
  const int32_t first = lib_.PlaySound2D(sound, 0);
  // The first play is still running, since the fake's plays last until the test ends them, so this
  // one needs a second buffer.
  const int32_t second = lib_.PlaySound2D(sound, 0);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(CountCalls("Duplicate "), 1);
  EXPECT_EQ(CountCalls("CreateBuffer "), 2) << "the primary buffer and one of the sound's";
  EXPECT_EQ(lib_.BufferMemory(), 2000u) << "a duplicate shares its original's memory";
  platform::fake::EndSoundBufferPlays();
  // Both buffers are idle now, and the first one is expected, not the duplicate.
  const int32_t third = lib_.PlaySound2D(sound, 0);
  EXPECT_EQ(third, first) << "a buffer whose play ended is used again";
  EXPECT_EQ(CountCalls("Duplicate "), 1);
  EXPECT_EQ(lib_.LastInstance(), third);
}

TEST_F(SoundLibraryTest, AtTheBudgetTheIdleBufferPlayedLongestAgoGoes) {
  OpenDevice();
  Source a{Ramp(700 * 1024)}, b{Ramp(700 * 1024)}, c{Ramp(700 * 1024)};
  SoundRecord* sa = Load(a, "a");
  SoundRecord* sb = Load(b, "b");
  SoundRecord* sc = Load(c, "c");
  // Time moves on before each play so that a and b get different play times; without that there
  // would be no oldest one to choose.
  platform::fake::AdvanceTime(1.0);
  const int32_t ia = lib_.PlaySound2D(sa, 0);
  platform::fake::AdvanceTime(1.0);
  const int32_t ib = lib_.PlaySound2D(sb, 0);
  // Both buffers must be idle here, because the test is about which idle buffer gives way.
  platform::fake::EndSoundBufferPlays();
  platform::fake::AdvanceTime(1.0);
  // Three sounds are loaded but only the two played ones count, so loading alone takes nothing
  // from the budget. A third buffer would bring the total to 2100 KB.
  EXPECT_EQ(lib_.BufferMemory(), 1400u * 1024);
  const int32_t ic = lib_.PlaySound2D(sc, 0);
  ASSERT_GE(ic, 0);
  EXPECT_EQ(ic, ia) << "a's buffer (played first) made room";
  EXPECT_EQ(lib_.BufferMemory(), 1400u * 1024);
  EXPECT_NE(lib_.Buffer(ib), nullptr);
  EXPECT_EQ(lib_.Buffer(ic)->sound, sc);
}

TEST_F(SoundLibraryTest, TheDeviceRefusesWhatItCannotDo) {
  EXPECT_EQ(lib_.SetPrimaryFormat(22050, 16, 2), 0);
  EXPECT_EQ(lib_.LastError(), kSndNoDeviceOpen);
  EXPECT_EQ(lib_.CreateDevice(nullptr, lib_.GetDevice(0), kSoundMode2D | kSoundMode3D), 0);
  EXPECT_EQ(lib_.LastError(), kSndInvalidArgument);
  EXPECT_EQ(lib_.CreateDevice(nullptr, nullptr, kSoundMode2D), 0);
  // The failure prepared here is used up by one call, which is why OpenDevice succeeds further
  // down.
  platform::fake::FailSoundBufferCall("CreateDevice", platform::dsound::kNoDriver);
  EXPECT_EQ(lib_.CreateDevice(nullptr, lib_.GetDevice(0), kSoundMode2D), 0);
  EXPECT_EQ(lib_.LastError(), kSndCreateFailed);
  EXPECT_FALSE(lib_.DeviceOpen());
  // A card with hardware mixing but no hardware streaming buffers: buffers
  // are made in software.
  platform::fake::SetSoundDeviceCaps({0, 16, 0, platform::DSSPEAKER_STEREO});
  OpenDevice();
  EXPECT_TRUE(lib_.SoftwareBuffers());
  EXPECT_EQ(lib_.CreateDevice(nullptr, lib_.GetDevice(0), kSoundMode2D), 0);
  EXPECT_EQ(lib_.LastError(), kSndDeviceAlreadyOpen);
  Source s{Ramp(100)};
  // A buffer lost while it is filled is restored once.
  platform::fake::FailSoundBufferCall("Write", platform::dsound::kBufferLost);
  ASSERT_GE(lib_.PlaySound2D(Load(s), 0), 0);
  EXPECT_EQ(CountCalls("Restore "), 1);
  // The list is kept in a local copy so that both iterators below come from the same container.
  // The search runs backwards to find the sound's buffer and not the primary one, which was
  // created earlier.
  const auto calls = SoundBufferCalls();
  const auto created = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) { return c.rfind("CreateBuffer", 0) == 0; });
  EXPECT_NE(created->find("flags=0x100e8"), std::string::npos) << *created << ": LOCSOFTWARE instead of STATIC";
  EXPECT_EQ(lib_.ReleaseDevice(), 1);
  EXPECT_EQ(lib_.ReleaseDevice(), 0);
  EXPECT_EQ(lib_.LastError(), kSndNoDevice);
}

TEST_F(SoundLibraryTest, StreamBlockSizesAndShortSoundsLoadedWhole) {
  OpenDevice();
  Source big{Ramp(200000)};
  SoundStream* stream = nullptr;
  ASSERT_EQ(lib_.OpenStream("big", 0, &stream, &Source::Open, &Source::Read, &Source::Seek, &Source::Close, &big), 1);
  EXPECT_EQ(stream->blockSize, 2760u);  // 22050 x 4 / 32 = 2756.25 -> 2757 -> a multiple of 4
  EXPECT_EQ(stream->blockCount, 32u);
  EXPECT_EQ(stream->blockSize * stream->blockCount, 88320u);
  EXPECT_EQ(stream->wholeSound, nullptr);
  EXPECT_EQ(lib_.CloseStream(stream), 1);
  EXPECT_EQ(big.closes, 1);

  // 10000 bytes are far below the 88320 of the ring, so no ring is made for this stream.
  Source small{Ramp(10000)};
  ASSERT_EQ(lib_.OpenStream("small", 0, &stream, &Source::Open, &Source::Read, &Source::Seek, &Source::Close, &small), 1);
  ASSERT_NE(stream->wholeSound, nullptr) << "shorter than the ring: loaded whole";
  EXPECT_EQ(stream->wholeSound->pcm, small.bytes);
  EXPECT_EQ(CountCalls("SetBlocks"), 1) << "only the first stream had a ring";
  EXPECT_EQ(lib_.CloseStream(stream), 1);
  SoundStream bad;
  // A stream carries 84 in sizeTag by default; with another value CloseStream refuses it as an
  // invalid argument.
  bad.sizeTag = 83;
  EXPECT_EQ(lib_.CloseStream(&bad), 0);
  EXPECT_EQ(lib_.LastError(), kSndInvalidArgument);
  EXPECT_EQ(lib_.OpenStream(nullptr, 0, &stream, &Source::Open, &Source::Read, &Source::Seek, &Source::Close, &small), 0);
  // The detail is the position of the refused argument, counted from 1: the name is the first, the
  // open callback the fourth.
  EXPECT_EQ(lib_.ErrorDetail(), 1);
  EXPECT_EQ(lib_.OpenStream("x", 0, &stream, nullptr, &Source::Read, &Source::Seek, &Source::Close, &small), 0);
  EXPECT_EQ(lib_.ErrorDetail(), 4);
}

// Atomic because the callback can run on the streaming thread while the test waits. It counts
// calls, so a second end call would not pass for one. The tests share it and set it to 0 before
// they install the callback.
std::atomic<int> g_ends{0};
void CountEnd(SoundStream*) { ++g_ends; }

// The end callback comes just after the ring stops.
bool EndCalled() {
  // Gives up after 10000 sleeps of at least 1 ms, about ten seconds or more, so a missing callback
  // fails the test and doesn't hang it.
  for (int i = 0; i < 10000 && g_ends == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return g_ends == 1;
}

TEST_F(SoundLibraryTest, TheRingIsRefilledToTheEndOfTheDataThenStops) {
  OpenDevice();
  lib_.SetStreamBlocks(32, 2048);
  Source s{Ramp(100000)};
  SoundStream* stream = nullptr;
  ASSERT_EQ(lib_.OpenStream("long", kStreamLibraryBlocks, &stream, &Source::Open, &Source::Read, &Source::Seek,
                            &Source::Close, &s),
            1);
  g_ends = 0;
  // The callback may be set after the open because no block is played out until the test asks for
  // it.
  lib_.SetStreamCallbacks(stream, nullptr, nullptr, &CountEnd);
  EXPECT_EQ(stream->lapsLeft, 1);
  const auto end = std::find_if(stream->entries.begin(), stream->entries.end(),
                                [](const StreamNotification& e) { return e.position % 2048 != 2047; });
  ASSERT_NE(end, stream->entries.end());
  // The ring holds 32 x 2048 = 65536 bytes, so the data ends 100000 - 65536 = 34464 bytes into the
  // second lap. That lies inside block 16, while the other entries sit on the last byte of a
  // block. The first time the play position passes it, it still plays older data, hence the one
  // lap left.
  EXPECT_EQ(end->position, 34464u);
  const int ring = 2;  // buffer 1 is the primary
  for (int b = 0; b <= 16; ++b) ASSERT_EQ(platform::fake::CompleteSoundBlock(), b);
  // Block 16 took the last 1696 bytes, and zeros after them.
  std::vector<uint8_t> bytes = platform::fake::SoundBufferState(ring).bytes;
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16 * 2048, bytes.begin() + 16 * 2048 + 1696),
            std::vector<uint8_t>(s.bytes.end() - 1696, s.bytes.end()));
  // The first fill left nonzero ramp bytes here, so zeros prove that the 352 bytes after the data
  // were cleared and old sound can't be heard again.
  EXPECT_TRUE(std::all_of(bytes.begin() + 16 * 2048 + 1696, bytes.begin() + 17 * 2048, [](uint8_t v) { return v == 0; }));
  EXPECT_EQ(s.readSizes.back(), 1696);
  EXPECT_EQ(g_ends, 0) << "one lap was left";
  // The rest of the ring, then the second lap to the end position.
  for (int b = 17; b < 32; ++b) ASSERT_EQ(platform::fake::CompleteSoundBlock(), b);
  for (int b = 0; b <= 16; ++b) ASSERT_EQ(platform::fake::CompleteSoundBlock(), b);
  EXPECT_TRUE(EndCalled()) << stream->current << " " << stream->lapsLeft;
  EXPECT_FALSE(platform::fake::SoundBufferState(ring).playing);
  EXPECT_EQ(platform::fake::CompleteSoundBlock(), -1) << "nothing plays any more";
  // The stream must be closed before s goes out of scope, since its callbacks point at s.
  EXPECT_EQ(lib_.CloseStream(stream), 1);
}

TEST_F(SoundLibraryTest, WithFlag8TheDataRewindsAndTheRingGoesOn) {
  OpenDevice();
  lib_.SetStreamBlocks(32, 2048);
  Source s{Ramp(100000)};
  SoundStream* stream = nullptr;
  ASSERT_EQ(lib_.OpenStream("loop", kStreamLibraryBlocks | kStreamRewind, &stream, &Source::Open, &Source::Read,
                            &Source::Seek, &Source::Close, &s),
            1);
  g_ends = 0;
  lib_.SetStreamCallbacks(stream, nullptr, nullptr, &CountEnd);
  for (int b = 0; b <= 16; ++b) platform::fake::CompleteSoundBlock();
  // Block 16: the last 1696 bytes, then the data again from its start.
  std::vector<uint8_t> bytes = platform::fake::SoundBufferState(2).bytes;
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16 * 2048 + 1696, bytes.begin() + 17 * 2048),
            std::vector<uint8_t>(s.bytes.begin(), s.bytes.begin() + 352));
  // The count starts over with the rewind: of the 2048 bytes in the block, 1696 ended the old pass
  // and 352 began the new one.
  EXPECT_EQ(stream->done, 352u);
  // 80 more blocks take 163840 bytes, enough to pass the end of the data once more. They also go
  // well beyond the 49 blocks after which the stream without the flag stops.
  for (int b = 0; b < 80; ++b) ASSERT_GE(platform::fake::CompleteSoundBlock(), 0);
  EXPECT_EQ(g_ends, 0);
  EXPECT_TRUE(platform::fake::SoundBufferState(2).playing);
  EXPECT_EQ(lib_.CloseStream(stream), 1);
  EXPECT_EQ(platform::fake::LiveSoundBufferCount(), 1) << "only the primary buffer is left";
}

}  // namespace
