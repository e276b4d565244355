// YRD decoding speed in sample frames per second, mono and stereo.
#include "media/yrd/yrd_codec.h"
#include "media/yrd/yrd_encoder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Encodes one second of a sine wave once, outside the timed loop, then opens and decodes the whole
// stream in each iteration. The stream has to be opened again each time because decoding uses up
// its remaining count.
static void BM_YrdDecode(benchmark::State& state) {
  const int channels = int(state.range(0));
  const int frames = 22050;
  std::vector<int16_t> in;
  for (int i = 0; i < frames * channels; ++i) in.push_back(int16_t(9000 * std::sin(i * 0.01)));
  const YrdEncoded e = EncodeYrd(in, channels, 22050);
  Adpcm_Init(kAdpcmVersion);
  std::vector<int16_t> out(in.size());
  for (auto _ : state) {
    StreamDatas s;
    Adpcm_OpenStream(e.file.data(), uint32_t(e.file.size()), &s);
    int16_t* pos = out.data();
    int32_t missing;
    Adpcm_Decode(&pos, &s, frames, &missing);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts frames, so stereo adds 22050 per iteration although it writes 44100 values.
  state.counters["samples_per_second"] =
      benchmark::Counter(double(frames) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_YrdDecode)->Arg(1)->Arg(2)->ArgName("channels");

BENCHMARK_MAIN();
