// Frame decoding speed at 640 x 480: key frames and predicted frames in the
// 16- and 32-bit modes, reported as frames per second beside the movie's
// own frame rate (realtime = decoded frames per second / movie rate).
#include "media/qev/qev_decoder.h"
#include "media/qev/qev_encoder.h"
#include "media/qev/qev_file.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Measures how fast single QEV frames decode, using synthetic pictures instead of a movie file.
// Picture draws the input, Payloads encodes one key and one predicted frame from it, and Decode
// times one of the two in the pixel mode given as the benchmark argument. Encoding and the
// reference picture are finished before the timed loop starts.
constexpr int kWidth = 640, kHeight = 480;
constexpr float kMovieRate = 15.0f;  // frame duration 0

// A textured picture with a moving disc and a drifting background.
QevRgbPicture Picture(int n) {
  QevRgbPicture p(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Each step of n shifts the background by 2 pixels and the disc by 6, so picture 1 differs
      // from picture 0 by two different motions.
      const int xs = x + 2 * n;
      // The product of sine and cosine keeps the value between 38 and 218, so the conversion to
      // unsigned never sees a negative number.
      uint32_t r = uint32_t(128 + 90 * std::sin(xs * 0.05) * std::cos(y * 0.04)) & 255;
      uint32_t g = uint32_t((xs ^ y) & 255), b = uint32_t(y * 255 / kHeight);
      const int dx = x - 200 - 6 * n, dy = y - 240;
      if (dx * dx + dy * dy < 80 * 80) r = 250, g = 200, b = 30;
      p[size_t(y) * kWidth + x] = r << 16 | g << 8 | b;
    }
  return p;
}

struct Payloads {
  std::vector<uint8_t> key, predicted;
  Payloads() {
    // One encoder makes both frames, the key frame first, in the same order in which Decode uses
    // them.
    QevPictureEncoder e(kWidth, kHeight);
    key = e.EncodeKey(Picture(0), 85);
    predicted = e.EncodePredicted(Picture(1), 85);
  }
};

const Payloads& Frames() {
  // Built on the first call and then shared by all runs, so the encoding cost is paid once.
  static const Payloads p;
  return p;
}

void Decode(benchmark::State& state, bool predicted) {
  const QevOutputMode mode = QevOutputMode(state.range(0));
  // Height comes before width in this call.
  auto d = QevDecoder_Create(mode, kHeight, kWidth);
  const size_t bytes = size_t(kWidth) * kHeight * d->bytesPerPixel;
  std::vector<uint8_t> reference(bytes), out(bytes);
  const Payloads& f = Frames();
  // Decodes the key frame once, without a reference, to get the picture that the timed calls refer
  // to. The loop writes to out instead, so reference stays unchanged and each pass does the same
  // work.
  QevDecoder_DecodeFrame(f.key.data(), f.key.size(), nullptr, reference.data(), d.get());
  const std::vector<uint8_t>& payload = predicted ? f.predicted : f.key;
  for (auto _ : state) {
    if (!QevDecoder_DecodeFrame(payload.data(), payload.size(), reference.data(), out.data(),
                                d.get()))
      state.SkipWithError(d->error.c_str());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["movie_fps"] = kMovieRate;
  // Movie seconds decoded per second of run time: 300 frames per second against 15 gives 20.
  state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()) / kMovieRate,
                                                    benchmark::Counter::kIsRate);
  state.counters["payload_bytes"] = double(payload.size());
}

void BM_QevKeyFrame640x480(benchmark::State& state) { Decode(state, false); }
void BM_QevPredictedFrame640x480(benchmark::State& state) { Decode(state, true); }

}  // namespace

BENCHMARK(BM_QevKeyFrame640x480)->Arg(Mode565)->Arg(Mode32)->ArgName("mode")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QevPredictedFrame640x480)->Arg(Mode565)->Arg(Mode32)->ArgName("mode")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
