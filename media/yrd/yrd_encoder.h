// Writes YRD audio: for every sample the encoder runs the decoder's own
// arithmetic on all sixteen nibbles and keeps the closest, so the samples it
// reports are exactly what a decoder will produce.
#pragma once

#include <cstdint>
#include <vector>

struct YrdEncoded {
  std::vector<uint8_t> file;     // 32-byte header followed by the ADPCM data
  std::vector<int16_t> decoded;  // the decoder's output, interleaved like the input
};

// `samples` holds frames * channels values (interleaved left, right for 2
// channels). channels is 1 or 2.
YrdEncoded EncodeYrd(const std::vector<int16_t>& samples, int channels, uint32_t sampleRate);
