// Fuzz target: the wave reader on arbitrary bytes, then what the sound
// manager does with a file it accepted: the samples for the mixer and the
// voice length.
#include "media/wav/wav_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WaveFile wave;
  std::string error;
  if (!ReadWaveFile(std::span<const uint8_t>(data, size), &wave, &error)) return 0;
  std::vector<uint8_t> storage;
  const WavePcm pcm = DecodeWaveSamples(wave, &storage);
  volatile uint32_t sink = WaveFrameCount(wave) + pcm.bits + WaveVoiceSeconds(wave.format, uint32_t(wave.data.size()), pcm.rate);
  (void)sink;
  return 0;
}
