// The tone generator behind `kvxdata wav tone`; its output goes through the
// same writer and is checked by the same reader as every wave file.
#include "media/wav/wav_tone.h"

#include "media/wav/ima_adpcm.h"

#include <algorithm>
#include <cmath>

// Generates a test sound as interleaved 16-bit samples and packs it into a wave file. ToneSamples
// computes one value per frame, shapes it with the fades and copies it to each channel.
// MakeToneWave turns those samples into PCM bytes or IMA ADPCM blocks, wraps them with
// WriteWaveFile and reads the result back with ReadWaveFile, whose refusal becomes the caller's
// error.
std::vector<int16_t> ToneSamples(const ToneSpec& spec) {
  const size_t frames = size_t(std::max(0.0, spec.seconds) * spec.rate + 0.5);
  std::vector<int16_t> out(frames * spec.channels);
  const double fadeFrames = std::max(1.0, spec.fadeSeconds * spec.rate);
  const double end = spec.endFrequency > 0.0 ? spec.endFrequency : spec.frequency;
  uint32_t noise = uint32_t(spec.frequency) * 2654435761u + 1u;
  double phase = 0.0;
  for (size_t i = 0; i < frames; ++i) {
    // Sweep position, 0 on the first frame and 1 on the last; a lone frame takes 0 instead of
    // dividing by zero.
    const double t = frames > 1 ? double(i) / double(frames - 1) : 0.0;
    double value;
    if (spec.shape == ToneShape::kNoise) {
      noise = noise * 1664525u + 1013904223u;
      value = double(int32_t(noise >> 8) - (1 << 23)) / double(1 << 23);
    } else {
      value = spec.shape == ToneShape::kSine ? std::sin(2.0 * M_PI * phase) : (phase < 0.5 ? 1.0 : -1.0);
      // Adding up the phase, counted in cycles, keeps the wave continuous while the frequency
      // moves along the sweep.
      phase += (spec.frequency + (end - spec.frequency) * t) / spec.rate;
      phase -= std::floor(phase);
    }
    const double fade = std::min({1.0, double(i) / fadeFrames, double(frames - 1 - i) / fadeFrames});
    const double scaled = std::clamp(value * spec.amplitude * fade, -1.0, 1.0) * 32767.0;
    for (uint16_t c = 0; c < spec.channels; ++c) out[i * spec.channels + c] = int16_t(std::lround(scaled));
  }
  return out;
}

std::vector<uint8_t> MakeToneWave(const ToneSpec& spec, std::string* error) {
  const std::vector<int16_t> samples = ToneSamples(spec);
  const uint32_t frames = uint32_t(samples.size() / std::max<uint16_t>(spec.channels, 1));
  WaveFormat format;
  std::vector<uint8_t> data;
  if (spec.imaAdpcm) {
    const uint16_t block = spec.blockAlign ? spec.blockAlign : uint16_t(256 * spec.channels);
    format = ImaAdpcmWaveFormat(spec.rate, spec.channels, block);
    data = EncodeImaAdpcm(samples, spec.channels, block);
  } else {
    format = PcmWaveFormat(spec.rate, spec.channels, spec.bits);
    for (int16_t s : samples) {
      if (spec.bits == 8) {
        // Keeps the high byte and moves silence to 128: -32768 gives 0, 0 gives 128 and 32767
        // gives 255.
        data.push_back(uint8_t((s >> 8) + 128));
      } else {
        data.push_back(uint8_t(uint16_t(s) & 0xFF));
        data.push_back(uint8_t(uint16_t(s) >> 8));
      }
    }
  }
  std::vector<uint8_t> file = WriteWaveFile(format, data, frames);
  WaveFile check;
  if (!ReadWaveFile(file, &check, error)) return {};
  return file;
}
