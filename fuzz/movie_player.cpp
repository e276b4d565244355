// Fuzzes the movie player's own streaming reader: the input is a QEV movie
// file, which the player opens (its header), reads frame by frame on its
// reader thread into its slots, and plays, decoding each frame's picture
// and audio. It plays on the fake platform twice, stepped from here with
// no wait for time to pass:
//  - as the game plays its movies: opened for 32 bits, started on a 16-bit
//    565 surface with the wave output; Start shows frame 0 and decodes 32
//    frame periods of audio ahead. A silent movie (or one whose audio
//    cannot play) runs under its timer, ticked here frame by frame;
//  - through a sound-library stream on a 32-bit surface, the picture
//    placed off the corner and clipped: each block played out steps one
//    frame with its audio period.
// Each run ends with the movie's end, after kMostFrames frames or once the
// pictures shown hold kMostPixels, so that a large movie costs no more
// than a small one (frame 0 is always shown). A header claiming a frame
// of more than kMostPixels (the game's movies are 640 x 480; the player
// takes up to 4096 x 4096) is not played: clearing the player's two
// buffers and the surface for it alone would take most of a second.
#include "fuzz/fuzz_directory.h"
#include "media/qev/qev_file.h"
#include "media/video_player/video_player.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound_buffers.h"
#include "platform/fake/fake_wave_output.h"
#include "platform/memory_surface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kMostFrames = 40;
constexpr int64_t kMostPixels = 1 << 20;
constexpr int32_t kGameQueueLength = 16;

std::unique_ptr<platform::MemorySurface> MakeSurface(int32_t width, int32_t height, uint32_t bits) {
  platform::SurfaceDesc d;
  d.width = uint32_t(width);
  d.height = uint32_t(height);
  d.format.flags = platform::DDPF_RGB;
  d.format.bitCount = bits;
  if (bits == 16) {
    d.format.mask[0] = 0xF800, d.format.mask[1] = 0x07E0, d.format.mask[2] = 0x001F;
  } else {
    d.format.mask[0] = 0xFF0000, d.format.mask[1] = 0x00FF00, d.format.mask[2] = 0x0000FF;
  }
  d.caps = platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_SYSTEMMEMORY;
  return std::make_unique<platform::MemorySurface>(d);
}

// Steps the movie one frame at a time (a stream block played out, or a
// timer tick) until its last frame is shown, a step shows nothing, or the
// frames or pixels shown reach their limits; then stops it.
void PlayOut(VideoPlayer& player) {
  const int64_t pixels = std::max<int64_t>(1, int64_t(player.FrameWidth()) * player.FrameHeight());
  const int64_t last = std::min<int64_t>({player.FrameCount(), kMostFrames, std::max<int64_t>(1, kMostPixels / pixels)});
  bool firstTick = true;  // the timer's first tick only starts the count
  while (player.Playing() && player.FramesShown() < last) {
    const int64_t before = player.FramesShown();
    if (player.StreamActive()) {
      if (platform::fake::CompleteSoundBlock() < 0) break;
    } else {
      if (platform::fake::TickTimers() == 0) break;  // the wave output paces it: frame 0 only
      if (firstTick) {
        firstTick = false;
        continue;
      }
    }
    if (player.FramesShown() == before) break;  // the movie failed or ended
  }
  player.Stop();
}

void PlayAsTheGame(const std::string& path) {
  VideoPlayer player;
  player.Init(kVideoPlayerVersion, 0, nullptr, nullptr);
  player.SetSoundLibraryOutput(1);
  if (player.Open(path, 32) != kPlayerOk) return;
  auto surface = MakeSurface(player.FrameWidth(), player.FrameHeight(), 16);
  player.Start(surface.get(), kOutputSurface, nullptr, kGameQueueLength);
  player.SetOrigin(0, 0);
  PlayOut(player);
  player.ReleaseLibraries();
}

void PlayThroughAStream(const std::string& path) {
  VideoPlayer player;
  player.Init(kVideoPlayerVersion, kPlayerOwnSoundLibrary, nullptr, nullptr);
  player.SetSoundLibraryOutput(1);
  if (player.Open(path, 15) != kPlayerOk) return;
  auto surface = MakeSurface(player.FrameWidth(), player.FrameHeight(), 32);
  player.SetOrigin(3, 5);
  player.Start(surface.get(), kOutputSurface, nullptr, kGameQueueLength);
  PlayOut(player);
  player.ReleaseLibraries();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= kQevHeaderSize) {
    const QevHeader header = QevParseHeader(data);
    if (int64_t(header.width) * header.height > kMostPixels) return 0;
  }
  platform::fake::Use();
  platform::fake::Reset();  // no call record of an earlier input kept
  platform::fake::SetMediaPacing(platform::fake::MediaPacing::kByHand);
  // The player reads movies by path: the input goes to a file in the
  // target's own folder, removed at exit.
  static const FuzzDirectory folder("kvx_fuzz_movie_");
  const std::string path = (folder.Path() / "movie.qev").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  PlayAsTheGame(path);
  PlayThroughAStream(path);
  return 0;
}
