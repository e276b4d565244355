// Movie speed on a 60 s synthetic 640 x 480 movie at 15 frames per second
// with 22050 Hz mono sound (900 frames; 30 pictures over and over, a key
// picture every 15):
//  - the whole movie played in real time, its wave buffers reported done at
//    the rate they play (the fake backend's real-time pacing), its frames
//    handed to a main-thread loop that presents them as the movie task
//    does: frames shown, audio periods consumed, frames presented, and the
//    A/V drift (how far each frame's callback lags the end of its audio
//    period, mean and worst, in ms);
//  - per frame, as a ratio to the frame period (66.7 ms): decoding a
//    picture, the frame callback's copy into the exchange, and the
//    presentation stretched onto an 800 x 600 back buffer.
#include "media/game/movie_frames.h"
#include "media/qev/qev_decoder.h"
#include "media/qev/qev_encoder.h"
#include "media/qev/qev_file.h"
#include "media/video_player/video_player.h"
#include "media/yrd/yrd_encoder.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_wave_output.h"
#include "platform/memory_surface.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640, kHeight = 480;
constexpr int kFrames = 900;
constexpr int kPictures = 30;
constexpr int kKeyInterval = 15;
constexpr double kFramePeriodMs = 1000.0 / 15.0;
constexpr uint32_t kRate = 22050;
constexpr uint32_t kPeriod = 1470;  // samples a frame

platform::DevicePixelFormat Rgb565() {
  platform::DevicePixelFormat f;
  f.flags = platform::DDPF_RGB;
  f.bitCount = 16;
  f.mask[0] = 0xF800, f.mask[1] = 0x07E0, f.mask[2] = 0x1F;
  return f;
}

// The movie file, made once: pictures of bars that move, a swept tone.
struct SyntheticMovie {
  std::string path;
  std::vector<std::vector<uint8_t>> payloads;  // picture chunks
  SyntheticMovie() {
    path = (fs::temp_directory_path() / ("kvx-movie-bench-" + std::to_string(::getpid()) + ".qev")).string();
    QevPictureEncoder encoder(kWidth, kHeight);
    for (int i = 0; i < kPictures; ++i) {
      QevRgbPicture p(size_t(kWidth) * kHeight);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const uint32_t bar = uint32_t((x + 8 * i) / 40 % 6);
          const uint32_t shade = uint32_t(y * 255 / kHeight);
          p[size_t(y) * kWidth + x] = (bar * 40) << 16 | shade << 8 | uint32_t((x * 255 / kWidth + i * 4) & 0xFF);
        }
      payloads.push_back(i % kKeyInterval == 0 ? encoder.EncodeKey(p, 80) : encoder.EncodePredicted(p, 80));
    }
    std::vector<int16_t> pcm(size_t(kFrames + 31) * kPeriod);
    for (size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = int16_t(6000 * std::sin(2 * 3.14159265 * (220.0 + double(i) / 1000.0) * double(i) / kRate));
    const YrdEncoded yrd = EncodeYrd(pcm, 1, kRate);
    const size_t periodBytes = kPeriod / 2;
    QevHeader header;
    header.audioFlag = 1;
    header.width = kWidth;
    header.height = kHeight;
    header.frameCount = kFrames;
    std::vector<uint8_t> file(kQevHeaderSize);
    QevWriteHeader(header, file.data());
    for (int i = 0; i < kFrames; ++i) {
      std::vector<QevChunkData> chunks;
      chunks.push_back({{'I', 'X'}, payloads[size_t(i % kPictures)]});
      const size_t from = i == 0 ? 0 : 32 + (31 + size_t(i)) * periodBytes;
      const size_t length = i == 0 ? 32 + 32 * periodBytes : periodBytes;
      chunks.push_back({{'A', 'A'}, std::vector<uint8_t>(yrd.file.begin() + from, yrd.file.begin() + from + length)});
      const std::vector<uint8_t> frame = QevWriteFrame(chunks);
      file.insert(file.end(), frame.begin(), frame.end());
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size()) std::abort();
    std::fclose(f);
  }
  ~SyntheticMovie() { fs::remove(path); }
};

SyntheticMovie& Movie() {
  static SyntheticMovie movie;
  return movie;
}

std::unique_ptr<platform::MemorySurface> BackBuffer() {
  platform::SurfaceDesc d;
  d.width = 800;
  d.height = 600;
  d.format = Rgb565();
  return std::make_unique<platform::MemorySurface>(d);
}

// The frame callback's times, for the drift.
struct Timed {
  MovieSurfaces* surfaces = nullptr;
  std::mutex lock;
  std::vector<Clock::time_point> shown;
  static void Callback(void* user) {
    auto* t = static_cast<Timed*>(user);
    MovieSurfaces::FrameCallback(t->surfaces);
    std::lock_guard<std::mutex> hold(t->lock);
    t->shown.push_back(Clock::now());
  }
};

void BM_PlayInRealTime(benchmark::State& state) {
  const std::string path = Movie().path;
  platform::fake::Use();
  platform::fake::SetMediaPacing(platform::fake::MediaPacing::kRealTime);
  for (auto _ : state) {
    VideoPlayer player;
    player.Init(kVideoPlayerVersion, 0, nullptr, nullptr);
    if (player.Open(path, 32) != kPlayerOk) state.SkipWithError("the movie does not open");
    MovieSurfaces surfaces;
    surfaces.Create(kWidth, kHeight, Rgb565());
    surfaces.destination = MovieFitRect(800, 600, kWidth, kHeight);
    Timed timed;
    timed.surfaces = &surfaces;
    player.SetFrameCallback(&Timed::Callback, &timed);
    auto backBuffer = BackBuffer();
    const Clock::time_point start = Clock::now();
    player.Start(surfaces.movie.get(), kOutputSurface, nullptr, 16);
    while (player.Playing()) {
      surfaces.PresentNext(backBuffer.get());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    player.Stop();
    // Frame k is due when k audio periods have played.
    double sum = 0.0, worst = 0.0;
    for (size_t k = 0; k < timed.shown.size(); ++k) {
      const double due = double(k + 1) * kFramePeriodMs;
      const double at = std::chrono::duration<double, std::milli>(timed.shown[k] - start).count();
      sum += at - due;
      worst = std::max(worst, std::abs(at - due));
    }
    state.counters["frames_shown"] = double(player.FramesShown());
    state.counters["periods_consumed"] = double(player.PeriodsConsumed());
    state.counters["frames_presented"] = double(surfaces.presented);
    state.counters["drift_mean_ms"] = timed.shown.empty() ? 0.0 : sum / double(timed.shown.size());
    state.counters["drift_worst_ms"] = worst;
  }
  platform::fake::SetMediaPacing(platform::fake::MediaPacing::kAtOnce);
}
BENCHMARK(BM_PlayInRealTime)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_DecodePicture(benchmark::State& state) {
  SyntheticMovie& movie = Movie();
  auto decoder = QevDecoder_Create(Mode565, kHeight, kWidth);
  std::vector<uint8_t> a(size_t(kWidth) * kHeight * 2), b(a.size());
  size_t i = 0;
  for (auto _ : state) {
    const std::vector<uint8_t>& p = movie.payloads[i % kPictures];
    QevDecoder_DecodeFrame(p.data(), p.size(), (i & 1) ? a.data() : b.data(), (i & 1) ? b.data() : a.data(),
                           decoder.get());
    ++i;
  }
  state.counters["ratio_to_frame_period"] =
      benchmark::Counter(double(state.iterations()) * (kFramePeriodMs / 1000.0),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMillisecond);

void BM_CopyIntoTheExchange(benchmark::State& state) {
  MovieSurfaces surfaces;
  surfaces.Create(kWidth, kHeight, Rgb565());
  for (auto _ : state) {
    MovieSurfaces::FrameCallback(&surfaces);
    benchmark::DoNotOptimize(surfaces.exchange.TakeNewest());
  }
  state.counters["ratio_to_frame_period"] =
      benchmark::Counter(double(state.iterations()) * (kFramePeriodMs / 1000.0),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CopyIntoTheExchange)->Unit(benchmark::kMicrosecond);

void BM_PresentStretched(benchmark::State& state) {
  MovieSurfaces surfaces;
  surfaces.Create(kWidth, kHeight, Rgb565());
  surfaces.destination = MovieFitRect(800, 600, kWidth, kHeight);
  auto backBuffer = BackBuffer();
  for (auto _ : state) {
    state.PauseTiming();
    surfaces.exchange.Publish();
    state.ResumeTiming();
    surfaces.PresentNext(backBuffer.get());
  }
  state.counters["ratio_to_frame_period"] =
      benchmark::Counter(double(state.iterations()) * (kFramePeriodMs / 1000.0),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PresentStretched)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
