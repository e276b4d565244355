// The four streams of a picture payload (block command bits, copy words,
// spiral codes; the coefficient nibbles have their own reader), each read
// strictly forward and bounded by the payload's length. Internal to the
// frame decoder.
#pragma once

#include "media/qev/qev_intra.h"

#include <cstddef>
#include <cstdint>

namespace qev_detail {

inline uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct Streams {
  const uint8_t* payload;
  size_t size;
  size_t commandPos, wordPos, spiralPos;
  uint32_t bitWord = 0;
  int bitsLeft = 0;
  uint32_t spiralCounter = 0;
  uint32_t keptSpiral = 0;

  uint32_t Bit() {
    if (bitsLeft == 0) {
      if (commandPos > size || size - commandPos < 4)
        throw QevFrameError{"block commands run past the end of the picture data"};
      bitWord = Le32(payload + commandPos);
      commandPos += 4;
      bitsLeft = 32;
    }
    const uint32_t bit = bitWord >> 31;
    bitWord <<= 1;
    --bitsLeft;
    return bit;
  }
  uint32_t Bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | Bit();
    return v;
  }
  uint32_t Word() {
    if (wordPos > size || size - wordPos < 2)
      throw QevFrameError{"copy words run past the end of the picture data"};
    const uint32_t w = uint32_t(payload[wordPos]) | uint32_t(payload[wordPos + 1]) << 8;
    wordPos += 2;
    return w;
  }
  uint32_t Spiral() {
    uint32_t code;
    if ((spiralCounter & 1) == 0) {
      if (spiralPos > size || size - spiralPos < 3)
        throw QevFrameError{"spiral codes run past the end of the picture data"};
      const uint8_t* p = payload + spiralPos;
      const uint32_t group = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
      spiralPos += 3;
      code = group & 0xFFF;
      keptSpiral = group >> 12;
    } else {
      code = keptSpiral;
    }
    ++spiralCounter;
    return code;
  }
};

}  // namespace qev_detail
