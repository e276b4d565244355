// IMA ADPCM blocks of wave files: decoder and encoder share the step rule,
// so the encoder's predictor follows exactly what a decoder computes.
#include "media/wav/ima_adpcm.h"

#include "media/wav/ima_steps.h"

#include <algorithm>

namespace {

// Indexed by the whole nibble. Bit 8 only carries the sign, so both halves match: magnitudes 0 to
// 3 shrink the next step by one index, 4 to 7 grow it by 2 to 8.
constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// One channel's running state, changed by Step alone between block headers. Both directions go
// through Step, so index stays a valid position in kImaStepTable.
struct ImaState {
  int predictor = 0;
  int index = 0;

  // Applies one nibble and returns the new sample.
  int16_t Step(int nibble) {
    const int step = kImaStepTable[index];
    // The eighth of a step is added for every nibble, so even nibble 0 moves the predictor once
    // step reaches 8. With step 16, nibble 5 gives 2 + 4 + 16 = 22, and nibble 13 gives -22.
    int diff = step >> 3;
    if (nibble & 1) diff += step >> 2;
    if (nibble & 2) diff += step >> 1;
    if (nibble & 4) diff += step;
    predictor += (nibble & 8) ? -diff : diff;
    predictor = std::clamp(predictor, -32768, 32767);
    index = std::clamp(index + kIndexTable[nibble & 15], 0, kImaMaxStepIndex);
    return int16_t(predictor);
  }

  // The nibble closest to `sample`, applied.
  int Encode(int sample) {
    int diff = sample - predictor;
    int nibble = 0;
    if (diff < 0) {
      nibble = 8;
      diff = -diff;
    }
    int step = kImaStepTable[index];
    // Takes the magnitude greedily against step, step/2 and step/4. With step 16 and a difference
    // of 22, bit 4 leaves 6, 8 does not fit, 4 does: nibble 5.
    for (int bit = 4; bit; bit >>= 1) {
      if (diff >= step) {
        nibble |= bit;
        diff -= step;
      }
      step >>= 1;
    }
    // Moves the state by the quantised difference, not the true one, so rounding errors are
    // corrected by later nibbles instead of piling up.
    Step(nibble);
    return nibble;
  }
};

constexpr uint32_t kHeaderBytes = 4;  // per channel
constexpr uint32_t kGroupBytes = 4;   // per channel: 8 samples

}  // namespace

uint32_t ImaSamplesPerBlock(uint16_t blockAlign, uint16_t channels) {
  // Also keeps the modulo below from dividing by zero.
  if (channels == 0) return 0;
  const uint32_t header = kHeaderBytes * channels;
  const uint32_t group = kGroupBytes * channels;
  if (blockAlign < header || (blockAlign - header) % group != 0) return 0;
  // The extra 1 is the sample in the header: 256 bytes mono give 63 groups and 505 samples.
  return (blockAlign - header) / group * 8 + 1;
}

uint32_t ImaSmallestBlock(uint16_t channels) { return kHeaderBytes * channels; }

// Mono is bounded by the sample count (8191 groups, 32768 bytes), stereo by the block size (8190
// groups, 65528 bytes).
uint32_t ImaLargestBlock(uint16_t channels) {
  if (channels == 0) return 0;
  const uint32_t header = kHeaderBytes * channels, group = kGroupBytes * channels;
  // Both the block size and the samples per block are 16-bit fields of the
  // format record.
  const uint32_t groups = std::min((0xFFFFu - header) / group, (0xFFFFu - 1) / 8);
  return header + groups * group;
}

std::string ImaBlockRule(uint16_t channels) {
  const uint32_t header = kHeaderBytes * channels, group = kGroupBytes * channels;
  return "a block of " + std::to_string(channels) + (channels == 1 ? " channel" : " channels") + " is " +
         std::to_string(header) + " bytes of header and whole groups of " + std::to_string(group) + " bytes: " +
         std::to_string(header) + ", " + std::to_string(header + group) + ", " + std::to_string(header + 2 * group) +
         " ... " + std::to_string(ImaLargestBlock(channels));
}

// The state array has two entries, so channels must not exceed 2. An impossible block layout
// returns an empty vector.
std::vector<int16_t> DecodeImaAdpcm(std::span<const uint8_t> data, uint16_t channels, uint16_t blockAlign) {
  std::vector<int16_t> out;
  const uint32_t perBlock = ImaSamplesPerBlock(blockAlign, channels);
  if (perBlock == 0) return out;
  const uint32_t header = kHeaderBytes * channels;
  const uint32_t group = kGroupBytes * channels;
  out.reserve(size_t(data.size() / blockAlign + 1) * perBlock * channels);
  // A tail shorter than its header is dropped, which also keeps the subtraction for groups from
  // wrapping.
  for (size_t at = 0; at + header <= data.size(); at += blockAlign) {
    const std::span<const uint8_t> block = data.subspan(at, std::min<size_t>(blockAlign, data.size() - at));
    // Fresh for each block, since the header supplies everything needed to decode it.
    ImaState state[2];
    for (uint16_t c = 0; c < channels; ++c) {
      const uint8_t* h = block.data() + kHeaderBytes * c;
      state[c].predictor = int16_t(uint16_t(h[0] | (h[1] << 8)));
      state[c].index = std::min<int>(h[2], kImaMaxStepIndex);
      out.push_back(int16_t(state[c].predictor));
    }
    const size_t groups = (block.size() - header) / group;
    for (size_t g = 0; g < groups; ++g) {
      const size_t first = out.size();
      out.resize(first + 8 * channels);
      for (uint16_t c = 0; c < channels; ++c) {
        const uint8_t* bytes = block.data() + header + g * group + kGroupBytes * c;
        for (int k = 0; k < 8; ++k) {
          // Even k reads the low nibble, odd k the high one.
          const int nibble = (bytes[k / 2] >> ((k & 1) * 4)) & 15;
          out[first + size_t(k) * channels + c] = state[c].Step(nibble);
        }
      }
    }
  }
  return out;
}

std::vector<uint8_t> EncodeImaAdpcm(std::span<const int16_t> samples, uint16_t channels, uint16_t blockAlign) {
  std::vector<uint8_t> out;
  const uint32_t perBlock = ImaSamplesPerBlock(blockAlign, channels);
  if (perBlock == 0 || samples.size() < channels) return out;
  const size_t frames = samples.size() / channels;
  const uint32_t header = kHeaderBytes * channels;
  auto sample = [&](size_t frame, uint16_t c) {
    // Past the end, the last frame repeats; this pads the final block.
    return samples[std::min(frame, frames - 1) * channels + c];
  };
  // Lives across blocks: the predictor is reset from each header, but the adapted step index
  // carries on.
  ImaState state[2];
  for (size_t start = 0; start < frames; start += perBlock) {
    const size_t blockStart = out.size();
    // The zero fill matters, because nibbles are ORed in below and the fourth header byte is never
    // written.
    out.resize(blockStart + blockAlign, 0);
    uint8_t* block = out.data() + blockStart;
    for (uint16_t c = 0; c < channels; ++c) {
      state[c].predictor = sample(start, c);
      block[kHeaderBytes * c] = uint8_t(state[c].predictor & 0xFF);
      block[kHeaderBytes * c + 1] = uint8_t((state[c].predictor >> 8) & 0xFF);
      block[kHeaderBytes * c + 2] = uint8_t(state[c].index);
    }
    for (uint32_t g = 0; g < (perBlock - 1) / 8; ++g) {
      for (uint16_t c = 0; c < channels; ++c) {
        uint8_t* bytes = block + header + g * kGroupBytes * channels + kGroupBytes * c;
        for (int k = 0; k < 8; ++k) {
          // The + 1 skips the sample already stored in the header.
          const int nibble = state[c].Encode(sample(start + 1 + g * 8 + k, c));
          bytes[k / 2] |= uint8_t(nibble << ((k & 1) * 4));
        }
      }
    }
  }
  return out;
}
