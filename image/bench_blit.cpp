// Throughput of the conversion blits on a screen-sized picture, next to a
// plain memcpy of the same number of source bytes.
#include "image/blit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Both benchmarks use this one picture size, so their rates compare directly: 640 x 480 is 307,200
// pixels, or 614,400 source bytes per pass at two bytes per pixel and 1,228,800 at four.
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;

void Fill(MipImage& image) {
  uint8_t* p = image.pixels;
  // Treats the pixels as one block, so it relies on rows following each other without padding.
  for (std::size_t i = 0; i < static_cast<std::size_t>(kWidth) * kHeight * image.BytesPerPixel(); ++i) {
    // As 131 is odd, the low byte runs through all 256 values before it repeats: 7, 138, 13 and so
    // on.
    p[i] = static_cast<uint8_t>(i * 131 + 7);
  }
}

void Blit(benchmark::State& state, uint32_t from, uint32_t to, bool keyed) {
  MipImage source(kWidth, kHeight, PixelFormatFromId(from), 0, 1);
  MipImage destination(kWidth, kHeight, PixelFormatFromId(to), 0, 1);
  // Filling stays outside the timed loop, so only the conversion is measured.
  Fill(source);
  for (auto _ : state) {
    // Calls the conversion directly, which keeps image locking out of the timing.
    BlitConvert(destination, source, nullptr, keyed, 0x1234);
    benchmark::DoNotOptimize(destination.pixels);
  }
  // Counts bytes read, not written: a three-byte source reports 921,600 per pass even when four
  // bytes per pixel are stored.
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * source.BytesPerPixel());
}

void Memcpy(benchmark::State& state, uint32_t bytesPerPixel) {
  std::vector<uint8_t> source(std::size_t{kWidth} * kHeight * bytesPerPixel, 1);
  std::vector<uint8_t> destination(source.size());
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), source.size());
    benchmark::DoNotOptimize(destination.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

BENCHMARK_CAPTURE(Blit, a8r8g8b8_to_r5g6b5, kFormatA8R8G8B8, kFormatR5G6B5, false);
BENCHMARK_CAPTURE(Blit, r5g6b5_to_a8r8g8b8, kFormatR5G6B5, kFormatA8R8G8B8, false);
BENCHMARK_CAPTURE(Blit, r5g5b5_keyed_to_a1r5g5b5, kFormatR5G5B5, kFormatA1R5G5B5, true);
BENCHMARK_CAPTURE(Blit, r8g8b8_to_x8r8g8b8, kFormatR8G8B8, kFormatX8R8G8B8, false);
BENCHMARK_CAPTURE(Blit, same_format_r5g6b5, kFormatR5G6B5, kFormatR5G6B5, false);
BENCHMARK_CAPTURE(Memcpy, memcpy_16bit, 2);
BENCHMARK_CAPTURE(Memcpy, memcpy_32bit, 4);

}  // namespace

BENCHMARK_MAIN();
