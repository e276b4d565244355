// Generated sounds for the tools, the tests and the demo data: a sine,
// square or noise tone with short fades, written as a wave file in any
// format the reader plays.
#pragma once

#include "media/wav/wav_file.h"

#include <cstdint>
#include <string>
#include <vector>

enum class ToneShape { kSine, kSquare, kNoise };

struct ToneSpec {
  ToneShape shape = ToneShape::kSine;
  double frequency = 440.0;  // Hz; the noise's seed when shape is kNoise
  double endFrequency = 0.0;  // a sweep up or down to this frequency; 0 keeps it
  double seconds = 0.5;
  uint32_t rate = 22050;
  uint16_t channels = 1;
  uint16_t bits = 16;       // 8 or 16 for PCM
  bool imaAdpcm = false;    // 4-bit IMA ADPCM instead of PCM
  uint16_t blockAlign = 0;  // IMA ADPCM block size; 0 chooses 256 per channel
  double amplitude = 0.5;   // of full scale
  double fadeSeconds = 0.01;  // in and out, so the sound starts and ends without a click
};

// The tone's 16-bit samples, interleaved (both channels equal).
std::vector<int16_t> ToneSamples(const ToneSpec& spec);
// The tone as a wave file; empty with a reason when the tone cannot be
// written (a format the reader would refuse).
std::vector<uint8_t> MakeToneWave(const ToneSpec& spec, std::string* error);
