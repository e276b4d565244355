// The movie player on the fake platform: its status codes, the output
// formats, the slot table, pacing by the wave output (buffers reported done
// by the test), by the timer (ticks run by the test) and by a sound-library
// stream (blocks played out by the test); every frame shown once, in order,
// and as many frames shown as audio periods consumed; Stop and the end of
// the movie; the faults of a frame step and of a frame the file does not
// hold.
#include "media/sound_lib/sound_library.h"
#include "media/video_player/tests/test_movies.h"
#include "media/video_player/video_player.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound_buffers.h"
#include "platform/fake/fake_wave_output.h"
#include "platform/memory_surface.h"
#include "platform/tests/wait_for_state.h"
#include "tools/testing/allocation_watch.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using platform::fake::CompleteWaveBuffers;
using platform::fake::MediaPacing;

platform::DevicePixelFormat Rgb16(uint32_t green) {
  platform::DevicePixelFormat f;
  f.flags = platform::DDPF_RGB;
  f.bitCount = 16;
  f.mask[0] = green == 0x03E0 ? 0x7C00 : 0xF800;
  f.mask[1] = green;
  f.mask[2] = 0x1F;
  return f;
}

std::unique_ptr<platform::MemorySurface> Surface(int w, int h, platform::DevicePixelFormat format) {
  platform::SurfaceDesc d;
  d.width = uint32_t(w);
  d.height = uint32_t(h);
  d.format = format;
  d.caps = platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_SYSTEMMEMORY;
  return std::make_unique<platform::MemorySurface>(d);
}

// What the frame callback saw: the surface's pixels at each call.
struct Shown {
  std::mutex lock;
  platform::MemorySurface* surface = nullptr;
  std::vector<std::vector<uint8_t>> pictures;
  static void Callback(void* user) {
    auto* s = static_cast<Shown*>(user);
    platform::LockedRect r;
    s->surface->Lock(0, platform::LockAccess::ReadOnly, &r);
    const uint8_t* p = static_cast<const uint8_t*>(r.pixels);
    std::vector<uint8_t> copy(p, p + size_t(r.pitch) * r.height);
    s->surface->Unlock(0);
    std::lock_guard<std::mutex> hold(s->lock);
    s->pictures.push_back(std::move(copy));
  }
  size_t Count() {
    std::lock_guard<std::mutex> hold(lock);
    return pictures.size();
  }
};

class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    platform::fake::SetMediaPacing(MediaPacing::kByHand);
  }
  void TearDown() override { platform::fake::Reset(); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    dir_.Write(name, bytes);
    return dir_.Path() + "/" + name;
  }

  // Init, Open (555 pixels) and a 555 surface of the frame's size.
  void OpenMovie(VideoPlayer& player, const std::vector<uint8_t>& movie, int32_t queue = 16) {
    ASSERT_EQ(player.Init(kVideoPlayerVersion, 0, nullptr, nullptr), kPlayerOk);
    ASSERT_EQ(player.Open(Write("m.qev", movie), 15), kPlayerOk);
    surface_ = Surface(player.FrameWidth(), player.FrameHeight(), Rgb16(0x03E0));
    shown_.surface = surface_.get();
    player.SetFrameCallback(&Shown::Callback, &shown_);
    queue_ = queue;
  }
  int32_t StartMovie(VideoPlayer& player) { return player.Start(surface_.get(), kOutputSurface, nullptr, queue_); }

  // Reports one wave buffer done and waits until the frame it paces is shown.
  void StepAudio(VideoPlayer& player) {
    const int64_t before = player.FramesShown();
    ASSERT_EQ(CompleteWaveBuffers(1), 1);
    ASSERT_TRUE(WaitForState([&] { return player.FramesShown() > before || !player.Playing(); }));
  }

  TempGameDir dir_;
  std::unique_ptr<platform::MemorySurface> surface_;
  Shown shown_;
  int32_t queue_ = 16;
};

TEST_F(VideoPlayerTest, StatusCodesOfInitOpenAndStart) {
  VideoPlayer player;
  EXPECT_EQ(player.Init(20201, 0, nullptr, nullptr), kPlayerWrongVersion);
  EXPECT_EQ(player.Start(nullptr, kOutputSurface, nullptr, 16), kPlayerStartRefused);  // before Open
  EXPECT_EQ(player.Init(kVideoPlayerVersion, 0, nullptr, nullptr), kPlayerOk);
  EXPECT_EQ(player.Open(dir_.Path() + "/missing.qev", 15), kPlayerOpenRefused);
  const std::string path = Write("m.qev", MakeTestMovie({.frames = 4, .audio = false}));
  EXPECT_EQ(player.Open(path, 15), kPlayerOk);
  EXPECT_EQ(player.Open(path, 15), kPlayerOpenRefused);  // already open
  EXPECT_EQ(player.SetOutputFormat(24), kPlayerUnsupportedFormat);
  player.Close();
  EXPECT_EQ(player.SetOutputFormat(16), kPlayerOpenRefused);  // no file open
  // A header whose size is not whole 8 x 8 blocks, and one cut short.
  std::vector<uint8_t> odd = MakeTestMovie({.frames = 2, .audio = false});
  odd[8] = 33;
  EXPECT_EQ(player.Open(Write("odd.qev", odd), 15), kPlayerUnsupportedFormat);
  EXPECT_FALSE(player.IsOpen());
  EXPECT_EQ(player.Open(Write("short.qev", std::vector<uint8_t>(odd.begin(), odd.begin() + 40)), 15),
            kPlayerStartRefused);
  // Libraries the player makes itself go with ReleaseLibraries.
  VideoPlayer owning;
  EXPECT_EQ(owning.Init(kVideoPlayerVersion, kPlayerOwnSoundLibrary | kPlayerOwnDirectDrawLibrary, nullptr, nullptr),
            kPlayerOk);
  EXPECT_EQ(owning.Open(path, 16), kPlayerOk);
  owning.Close();
  owning.ReleaseLibraries();
}

TEST_F(VideoPlayerTest, TheSurfaceFormatChoosesTheDecoderOutput) {
  struct Case {
    const char* name;
    platform::DevicePixelFormat format;
    int32_t status;
    int32_t greenBits;
  };
  platform::DevicePixelFormat eight, twentyFour, thirtyTwo;
  eight.bitCount = 8;
  twentyFour.bitCount = 24;
  thirtyTwo.bitCount = 32;
  thirtyTwo.mask[0] = 0xFF0000, thirtyTwo.mask[1] = 0xFF00, thirtyTwo.mask[2] = 0xFF;
  const Case cases[] = {
      {"555", Rgb16(0x03E0), kPlayerOk, 5},
      {"565", Rgb16(0x07E0), kPlayerOk, 6},
      {"32-bit", thirtyTwo, kPlayerOk, 8},
      {"8-bit", eight, kPlayerUnsupportedFormat, 0},
      {"24-bit", twentyFour, kPlayerUnsupportedFormat, 0},
  };
  const std::string path = Write("m.qev", MakeTestMovie({.frames = 3, .audio = false}));
  for (const Case& c : cases) {
    VideoPlayer player;
    player.Init(kVideoPlayerVersion, 0, nullptr, nullptr);
    ASSERT_EQ(player.Open(path, 32), kPlayerOk);
    auto surface = Surface(32, 16, c.format);
    EXPECT_EQ(player.Start(surface.get(), kOutputSurface, nullptr, 16), c.status) << c.name;
    if (c.status == kPlayerOk) {
      EXPECT_TRUE(player.Playing()) << c.name;
      EXPECT_EQ(player.GreenBits(), c.greenBits) << c.name;
    } else {
      EXPECT_FALSE(player.IsOpen()) << c.name << ": the player is closed";
      EXPECT_FALSE(player.Playing()) << c.name;
    }
    player.Stop();
  }
}

TEST_F(VideoPlayerTest, TheSlotTableIsNoLongerThanTheMovie) {
  VideoPlayer player;
  OpenMovie(player, MakeTestMovie({.frames = 10, .audio = false}));
  ASSERT_EQ(StartMovie(player), kPlayerOk);
  EXPECT_EQ(player.SlotCount(), 10);
  player.Stop();
}

TEST_F(VideoPlayerTest, ASilentMovieIsPacedByTheTimerAndItsFirstTickShowsNothing) {
  VideoPlayer player;
  const std::vector<uint8_t> movie = MakeTestMovie({.frames = 5, .audio = false});
  const auto pictures = DecodeTestPictures(movie);
  OpenMovie(player, movie);
  ASSERT_EQ(StartMovie(player), kPlayerOk);
  EXPECT_EQ(player.TimerPeriod(), 66u);  // duration word 0: 15 frames per second
  EXPECT_FALSE(player.AudioActive());
  EXPECT_EQ(platform::fake::TickTimers(), 1);
  EXPECT_EQ(player.FramesShown(), 0);
  for (int f = 0; f < 5; ++f) {
    platform::fake::TickTimers();
    EXPECT_EQ(player.FramesShown(), f + 1);
  }
  ASSERT_TRUE(WaitForState([&] { return !player.Playing(); })) << "the movie ends after its last frame";
  player.Stop();
  ASSERT_EQ(shown_.pictures.size(), 5u);
  for (size_t f = 0; f < 5; ++f) EXPECT_EQ(shown_.pictures[f], pictures[f]) << "frame " << f;
  const std::vector<std::string> calls = platform::fake::WaveOutputCalls();
  EXPECT_EQ(calls.front(), "StartTimer 66");
  EXPECT_EQ(calls.back(), "KillTimer");
  player.Stop();  // after the end: nothing more
  EXPECT_EQ(platform::fake::WaveOutputCalls(), calls);
  player.Close();
}

TEST_F(VideoPlayerTest, AudioPacesThePicturesOneFramePerPeriod) {
  VideoPlayer player;
  const int frames = 12;
  const std::vector<uint8_t> movie = MakeTestMovie({.frames = frames});
  const auto pictures = DecodeTestPictures(movie);
  OpenMovie(player, movie, 16);
  ASSERT_EQ(StartMovie(player), kPlayerOk);
  EXPECT_TRUE(player.AudioActive());
  EXPECT_EQ(player.PcmBytesPerFrame(), 2940);  // 22050 Hz mono at 15 frames per second
  EXPECT_EQ(platform::fake::QueuedWaveBuffers(), kWaveBufferCount);
  // Frame 0 is decoded with the preload but not shown.
  EXPECT_EQ(player.FramesShown(), 0);
  for (int f = 1; f < frames; ++f) {
    StepAudio(player);
    // The last period can end the movie a moment before its picture is
    // counted (the player's thread does both): wait for the count.
    EXPECT_TRUE(WaitForState([&] { return player.FramesShown() >= f; }));
    EXPECT_EQ(player.FramesShown(), f);
    EXPECT_EQ(player.PeriodsConsumed(), f);
  }
  ASSERT_TRUE(WaitForState([&] { return !player.Playing(); }));
  player.Stop();  // waits for the end of the movie's close
  EXPECT_EQ(player.FramesShown(), frames - 1);
  EXPECT_EQ(player.PeriodsConsumed(), frames - 1);
  ASSERT_EQ(shown_.pictures.size(), size_t(frames - 1));
  for (size_t f = 1; f < size_t(frames); ++f) EXPECT_EQ(shown_.pictures[f - 1], pictures[f]) << "frame " << f;
  // The buffers played carry the movie's audio, as the sequence decoder
  // lays it out.
  QevEncodedMovie encoded;
  MakeTestMovie({.frames = frames}, &encoded);
  const std::vector<uint8_t> played = platform::fake::PlayedWaveBytes();
  ASSERT_EQ(played.size(), size_t(frames - 1) * 2940);
  EXPECT_EQ(std::memcmp(played.data(), encoded.audio.data(), played.size()), 0);
}

TEST_F(VideoPlayerTest, FramesWithoutAudioOrWithAShortChunkPlaySilenceForTheMissingPart) {
  // Frame k carries audio period 31 + k: frame 3 loses its chunk (period
  // 34), frame 4 keeps half of it (period 35).
  const int frames = 40;
  QevEncodedMovie encoded;
  const std::vector<uint8_t> movie =
      RebuildMovie(MakeTestMovie({.frames = frames}, &encoded), [](size_t f, std::vector<QevChunkData>& chunks) {
        if (f == 3) chunks.erase(chunks.begin() + 1);
        if (f == 4) chunks[1].payload.resize(chunks[1].payload.size() / 2);
      });
  VideoPlayer player;
  OpenMovie(player, movie, 16);
  ASSERT_EQ(StartMovie(player), kPlayerOk);
  for (int f = 1; f < frames; ++f) StepAudio(player);
  ASSERT_TRUE(WaitForState([&] { return !player.Playing(); }));
  player.Stop();
  EXPECT_EQ(player.Status(), kPlayerOk);
  EXPECT_EQ(player.FramesShown(), frames - 1);
  const std::vector<uint8_t> played = platform::fake::PlayedWaveBytes();
  ASSERT_EQ(played.size(), size_t(frames - 1) * 2940);
  auto zeros = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      if (played[i]) return false;
    return true;
  };
  const uint8_t* expected = reinterpret_cast<const uint8_t*>(encoded.audio.data());
  EXPECT_EQ(std::memcmp(played.data(), expected, 34 * 2940), 0) << "periods before the edited frames";
  EXPECT_TRUE(zeros(34 * 2940, 35 * 2940)) << "a frame without audio plays silence";
  EXPECT_FALSE(zeros(35 * 2940, 35 * 2940 + 1468)) << "the part the chunk holds plays";
  EXPECT_TRUE(zeros(35 * 2940 + 1468, 36 * 2940)) << "the rest of a short chunk's period is silent";
}

TEST_F(VideoPlayerTest, StopReturnsWithBothThreadsEndedAndNoFrameAfterIt) {
  VideoPlayer player;
  OpenMovie(player, MakeTestMovie({.frames = 30}), 8);
  ASSERT_EQ(StartMovie(player), kPlayerOk);
  for (int f = 1; f <= 3; ++f) StepAudio(player);
  player.Stop();
  EXPECT_FALSE(player.Playing());
  EXPECT_FALSE(player.IsOpen());
  const int64_t shown = player.FramesShown();
  EXPECT_EQ(CompleteWaveBuffers(1), 0) << "the wave output was reset and closed";
  const std::vector<std::string> calls = platform::fake::WaveOutputCalls();
  EXPECT_EQ(calls.back(), "Close");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(player.FramesShown(), shown);
  player.Stop();  // not playing: nothing
  EXPECT_EQ(platform::fake::WaveOutputCalls(), calls);
  // The player opens and plays again.
  ASSERT_EQ(player.Open(dir_.Path() + "/m.qev", 15), kPlayerOk);
  ASSERT_EQ(StartMovie(player), kPlayerOk);
  StepAudio(player);
  EXPECT_EQ(player.FramesShown(), 1);
}

TEST_F(VideoPlayerTest, TheOriginShiftsThePictureAndTheSurfaceClipsIt) {
  VideoPlayer player;
  const std::vector<uint8_t> movie = MakeTestMovie({.frames = 3, .width = 32, .height = 32, .audio = false});
  const auto pictures = DecodeTestPictures(movie);
  OpenMovie(player, movie);
  ASSERT_EQ(StartMovie(player), kPlayerOk);
  player.SetOrigin(10, 20);
  platform::fake::TickTimers();
  platform::fake::TickTimers();
  ASSERT_EQ(shown_.Count(), 1u);
  const std::vector<uint8_t>& shown = shown_.pictures[0];
  const std::vector<uint8_t>& frame = pictures[0];
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint16_t got, want = 0;
      std::memcpy(&got, &shown[size_t(y * 64 + x * 2)], 2);
      if (x >= 10 && y >= 20) std::memcpy(&want, &frame[size_t((y - 20) * 64 + (x - 10) * 2)], 2);
      ASSERT_EQ(got, want) << "pixel " << x << "," << y;
    }
  player.Stop();
}

TEST_F(VideoPlayerTest, AFrameStepErrorEndsPlayback) {
  // Frame 2 has no picture: the pictures stop there and playing drops, so
  // the caller is not left waiting on a frozen frame.
  const std::vector<uint8_t> movie = RebuildMovie(MakeTestMovie({.frames = 8}), [](size_t f, std::vector<QevChunkData>& chunks) {
    if (f == 2) chunks.erase(chunks.begin());
  });
  VideoPlayer player;
  OpenMovie(player, movie);
  ASSERT_EQ(StartMovie(player), kPlayerOk);
  StepAudio(player);
  ASSERT_EQ(CompleteWaveBuffers(1), 1);
  ASSERT_TRUE(WaitForState([&] { return !player.Playing(); }));
  EXPECT_EQ(player.Status(), kPlayerNoPicture);
  EXPECT_EQ(player.FramesShown(), 1);
  player.Stop();
  player.Close();
  EXPECT_FALSE(player.IsOpen());
}

// A frame word that claims more than the file holds (up to 16 MB) is a
// read error that ends the movie, and nothing is allocated for the claim.
TEST_F(VideoPlayerTest, AFrameLongerThanTheFileIsAReadErrorWithNothingAllocatedForIt) {
  std::vector<uint8_t> movie = MakeTestMovie({.frames = 3, .audio = false});
  const size_t second = kQevHeaderSize + (uint32_t(movie[kQevHeaderSize]) | uint32_t(movie[kQevHeaderSize + 1]) << 8 |
                                          uint32_t(movie[kQevHeaderSize + 2]) << 16);
  movie[second] = movie[second + 1] = movie[second + 2] = 0xFF;
  VideoPlayer player;
  OpenMovie(player, movie);
  AllocationWatch watch;
  StartMovie(player);  // the reader may meet the damaged frame before Start returns
  ASSERT_TRUE(WaitForState([&] { return !player.Playing(); }));
  player.Stop();
  EXPECT_EQ(player.Status(), kPlayerStartRefused);
  if (AllocationWatch::Available()) {
    EXPECT_LT(watch.Largest(), size_t(1) << 20);
  }
}

TEST_F(VideoPlayerTest, WithoutAWaveOutputTheMoviePlaysSilentUnderTheTimer) {
  platform::fake::FailWaveOutputCall("Open");
  VideoPlayer player;
  OpenMovie(player, MakeTestMovie({.frames = 4}));
  EXPECT_EQ(StartMovie(player), kPlayerWaveOutError);
  EXPECT_TRUE(player.Playing());
  EXPECT_FALSE(player.AudioActive());
  for (int i = 0; i < 5; ++i) platform::fake::TickTimers();
  ASSERT_TRUE(WaitForState([&] { return !player.Playing(); }));
  EXPECT_EQ(player.FramesShown(), 4);
}

TEST_F(VideoPlayerTest, TheSameMovieThroughASoundLibraryStream) {
  const int frames = 12;
  const std::vector<uint8_t> movie = MakeTestMovie({.frames = frames});
  const auto pictures = DecodeTestPictures(movie);
  VideoPlayer player;
  ASSERT_EQ(player.Init(kVideoPlayerVersion, kPlayerOwnSoundLibrary, nullptr, nullptr), kPlayerOk);
  ASSERT_TRUE(player.SetSoundLibraryOutput(1));
  ASSERT_EQ(player.Open(Write("m.qev", movie), 15), kPlayerOk);
  surface_ = Surface(32, 16, Rgb16(0x03E0));
  shown_.surface = surface_.get();
  player.SetFrameCallback(&Shown::Callback, &shown_);
  ASSERT_EQ(player.Start(surface_.get(), kOutputSurface, nullptr, 16), kPlayerOk);
  EXPECT_TRUE(player.StreamActive());
  // The first ring holds frame 0 and 32 periods; each block played out
  // refills one period and shows the next frame.
  EXPECT_EQ(player.FramesShown(), 1);
  for (int f = 1; f < frames; ++f) {
    ASSERT_GE(platform::fake::CompleteSoundBlock(), 0);
    EXPECT_EQ(player.FramesShown(), f + 1);
  }
  ASSERT_TRUE(WaitForState([&] { return !player.Playing(); }));
  player.Stop();
  EXPECT_EQ(player.FramesShown(), frames);
  EXPECT_EQ(player.PeriodsConsumed(), frames);
  ASSERT_EQ(shown_.pictures.size(), size_t(frames));
  for (size_t f = 0; f < size_t(frames); ++f) EXPECT_EQ(shown_.pictures[f], pictures[f]) << "frame " << f;
  player.Stop();
  player.ReleaseLibraries();
  EXPECT_EQ(platform::fake::LiveSoundBufferCount(), 0);
}

// Start and Stop over and over while the fake output runs by itself: the
// frame steps and Close meet under the player's lock (run under
// ThreadSanitizer to see the handshake hold).
TEST_F(VideoPlayerTest, StopRacesTheFrameStepsWithoutHarm) {
  platform::fake::SetMediaPacing(MediaPacing::kAtOnce);
  const std::string audio = Write("a.qev", MakeTestMovie({.frames = 20}));
  const std::string silent = Write("s.qev", MakeTestMovie({.frames = 20, .audio = false}));
  auto surface = Surface(32, 16, Rgb16(0x07E0));
  for (int round = 0; round < 12; ++round) {
    VideoPlayer player;
    player.Init(kVideoPlayerVersion, 0, nullptr, nullptr);
    ASSERT_EQ(player.Open(round % 2 ? audio : silent, 16), kPlayerOk);
    ASSERT_EQ(player.Start(surface.get(), kOutputSurface, nullptr, 4), kPlayerOk);
    std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
    player.Stop();
    EXPECT_FALSE(player.Playing());
  }
}

// The movie ends, or fails, on the reader thread while Start is still
// setting up the wave output, the audio thread or the timer, and the
// caller's Stop, Close and a new Open come at once: each round the player
// closes whole, once, with every output it made (wave output, timer,
// stream) closed and no frame after the Stop (under the sanitizers a close meeting a half-built player or a
// torn-down semaphore is caught here).
TEST_F(VideoPlayerTest, AMovieEndingWhileStartSetsUpClosesWhateverTheOrder) {
  platform::fake::SetMediaPacing(MediaPacing::kAtOnce);
  const std::vector<uint8_t> four = MakeTestMovie({.frames = 4});
  const uint32_t firstFrame = uint32_t(four[kQevHeaderSize]) | uint32_t(four[kQevHeaderSize + 1]) << 8 |
                              uint32_t(four[kQevHeaderSize + 2]) << 16;
  const struct Case {
    const char* name;
    std::string path;
    int32_t status;  // after the movie's end
    bool stream = false;  // through a sound-library stream of the player's own
  } cases[] = {
      {"one frame, over with the preload", Write("one.qev", MakeTestMovie({.frames = 1})), kPlayerOk},
      {"four frames with audio", Write("four.qev", four), kPlayerOk},
      {"frame 0 without a picture", Write("bad.qev", RebuildMovie(four, [](size_t f, std::vector<QevChunkData>& chunks) {
         if (f == 0) chunks.erase(chunks.begin());
       })),
       kPlayerNoPicture},
      {"cut short in frame 1",
       Write("cut.qev", std::vector<uint8_t>(four.begin(), four.begin() + kQevHeaderSize + firstFrame + 10)),
       kPlayerStartRefused},
      {"silent, under the timer", Write("silent.qev", MakeTestMovie({.frames = 2, .audio = false})), kPlayerOk},
      {"one frame through a stream", dir_.Path() + "/one.qev", kPlayerOk, true},
  };
  auto count = [](const std::vector<std::string>& calls, const std::string& prefix) {
    return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  };
  auto surface = Surface(32, 16, Rgb16(0x03E0));
  for (const Case& c : cases) {
    for (int round = 0; round < 6; ++round) {
      platform::fake::ResetWaveOutput();
      VideoPlayer player;
      player.Init(kVideoPlayerVersion, c.stream ? kPlayerOwnSoundLibrary : 0, nullptr, nullptr);
      player.SetSoundLibraryOutput(c.stream);
      ASSERT_EQ(player.Open(c.path, 15), kPlayerOk) << c.name;
      player.Start(surface.get(), kOutputSurface, nullptr, 4);
      // The caller stops at once, after the end, or closes without a Stop.
      if (round % 3 == 1) {
        ASSERT_TRUE(WaitForState([&] { return !player.Playing(); })) << c.name;
      }
      if (round % 3 == 2) player.Close();
      else player.Stop();
      EXPECT_FALSE(player.Playing()) << c.name;
      EXPECT_FALSE(player.IsOpen()) << c.name << " round " << round;
      if (round % 3 == 1) {
        EXPECT_EQ(player.Status(), c.status) << c.name;
      }
      const int64_t shown = player.FramesShown();
      player.Close();
      ASSERT_EQ(player.Open(c.path, 15), kPlayerOk) << c.name << ": opens again";
      player.Close();
      EXPECT_EQ(player.FramesShown(), shown) << c.name;
      const std::vector<std::string> calls = platform::fake::WaveOutputCalls();
      EXPECT_EQ(count(calls, "Open"), count(calls, "Close")) << c.name;
      EXPECT_EQ(count(calls, "StartTimer"), count(calls, "KillTimer")) << c.name;
      player.ReleaseLibraries();
      EXPECT_EQ(platform::fake::LiveSoundBufferCount(), 0) << c.name << ": the stream is closed";
    }
  }
}

TEST_F(VideoPlayerTest, MemoryAndWindowOutputsHoldTheWholePicture) {
  const std::vector<uint8_t> movie = MakeTestMovie({.frames = 2, .audio = false});
  const auto pictures555 = DecodeTestPictures(movie, Mode555);
  const auto pictures32 = DecodeTestPictures(movie, Mode32);
  {
    VideoPlayer player;
    player.Init(kVideoPlayerVersion, 0, nullptr, nullptr);
    ASSERT_EQ(player.Open(Write("m.qev", movie), 32), kPlayerOk);
    std::vector<uint8_t> memory(32 * 16 * 4);
    ASSERT_EQ(player.Start(memory.data(), kOutputMemory, nullptr, 16), kPlayerOk);
    platform::fake::TickTimers();
    platform::fake::TickTimers();
    EXPECT_EQ(memory, pictures32[0]);
    player.Stop();
  }
  {
    // A 16-bit window picture is 555 whatever was asked.
    VideoPlayer player;
    player.Init(kVideoPlayerVersion, 0, nullptr, nullptr);
    ASSERT_EQ(player.Open(dir_.Path() + "/m.qev", 16), kPlayerOk);
    ASSERT_EQ(player.Start(nullptr, kOutputWindow, nullptr, 16), kPlayerOk);
    EXPECT_EQ(player.GreenBits(), 5);
    platform::fake::TickTimers();
    platform::fake::TickTimers();
    EXPECT_EQ(std::vector<uint8_t>(player.DibPixels(), player.DibPixels() + pictures555[0].size()), pictures555[0]);
    player.Stop();
  }
  VideoPlayer player;
  player.Init(kVideoPlayerVersion, 0, nullptr, nullptr);
  ASSERT_EQ(player.Open(dir_.Path() + "/m.qev", 16), kPlayerOk);
  EXPECT_EQ(player.Start(nullptr, 3, nullptr, 16), kPlayerUnsupportedFormat);
  EXPECT_FALSE(player.IsOpen());
}

}  // namespace
