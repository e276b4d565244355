// The sound library on the real backend's OpenAL buffers (OpenAL Soft's
// silent output device, which plays in real time): a sound plays and ends,
// and a stream's blocks are reported played out and refilled to the end.
#include "media/sound_lib/sound_library.h"
#include "media/sound_lib/sound_stream.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/tests/wait_for_state.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Tone {
  std::vector<uint8_t> bytes;
  size_t at = 0;
  static int Open(const char*, int32_t* size, int32_t* rate, int32_t* bits, int32_t* channels, void* user) {
    auto* t = static_cast<Tone*>(user);
    *size = int32_t(t->bytes.size());
    *rate = 22050;
    *bits = 16;
    *channels = 1;
    t->at = 0;
    return 1;
  }
  static int Read(void* buffer, int32_t count, void* user) {
    auto* t = static_cast<Tone*>(user);
    if (t->at + size_t(count) > t->bytes.size()) return 0;
    std::memcpy(buffer, t->bytes.data() + t->at, size_t(count));
    t->at += size_t(count);
    return 1;
  }
  static int32_t Seek(int32_t value, int32_t kind, void* user) {
    if (kind == kSeekKindRewind) static_cast<Tone*>(user)->at = size_t(value);
    return 0;
  }
  static void Close(void*) {}
};

std::atomic<int> g_ended{0};
void Ended(SoundStream*) { ++g_ended; }

TEST(SoundLibraryOpenAl, ASoundAndAStreamPlayOnTheSilentDevice) {
  platform::Install(&platform::sdl::Instance());
  SoundLibrary lib;
  ASSERT_EQ(lib.Init(kSoundLibraryVersion, 1), 1);
  ASSERT_GE(lib.DeviceCount(), 1);
  ASSERT_EQ(lib.CreateDevice(nullptr, lib.GetDevice(0), kSoundMode2D), 1) << lib.LastError();
  Tone shortTone{std::vector<uint8_t>(2205 * 2, 0)};
  SoundRecord* sound = lib.LoadSound("beep", &Tone::Open, &Tone::Read, &Tone::Close, &shortTone);
  ASSERT_NE(sound, nullptr);
  const int32_t i = lib.PlaySound2D(sound, 0);
  ASSERT_GE(i, 0);
  lib.SetVolume(i, 50);
  lib.SetPan(i, -40);
  // A tenth of a second: the buffer stops by itself, and a play takes the
  // idle buffer again (while it still plays, a play takes a duplicate,
  // stopped at once).
  EXPECT_TRUE(WaitForState([&] {
    const int32_t again = lib.PlaySound2D(sound, 0);
    if (again == i) return true;
    lib.StopBuffer(again);
    return false;
  })) << "the buffer never stopped by itself";
  // A stream in blocks of 1/32 s, refilled to its end.
  Tone longTone{std::vector<uint8_t>(88200, 1)};  // 2 s in a ring of 1 s
  SoundStream* stream = nullptr;
  g_ended = 0;
  ASSERT_EQ(lib.OpenStream("stream", 0, &stream, &Tone::Open, &Tone::Read, &Tone::Seek, &Tone::Close, &longTone), 1);
  ASSERT_EQ(stream->wholeSound, nullptr) << "the ring is shorter than the sound";
  lib.SetStreamCallbacks(stream, nullptr, nullptr, &Ended);
  WaitForState([] { return g_ended != 0; });
  EXPECT_EQ(g_ended, 1);
  EXPECT_GE(stream->refills, 32u);
  EXPECT_EQ(lib.CloseStream(stream), 1);
  lib.Shutdown();
}

}  // namespace
