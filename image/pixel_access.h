// Reading and writing one pixel value of 1 to 4 bytes, little-endian; a
// 24-bit pixel is three bytes, lowest first.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Moves one pixel between memory and the low bits of a uint32_t. The templates fix the byte count
// at compile time, and the run-time pair only switches to them. The 2- and 4-byte forms copy
// native integers, which matches the 3-byte form's lowest-first order only on a little-endian
// machine, so other targets must fail to build here.
static_assert(std::endian::native == std::endian::little, "pixel access assumes little-endian");

template <int Bytes>
inline uint32_t ReadPixelValue(const uint8_t* p) {
  if constexpr (Bytes == 1) {
    return p[0];
  } else if constexpr (Bytes == 2) {
    uint16_t v;
    // memcpy lets p have any alignment, as pixels in packed rows may.
    std::memcpy(&v, p, 2);
    return v;
  } else if constexpr (Bytes == 3) {
    // Bytes 56 34 12 give 0x123456; no fourth byte is touched, so the last pixel of a buffer can
    // be read.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16;
  } else {
    static_assert(Bytes == 4);
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
}

template <int Bytes>
inline void WritePixelValue(uint8_t* p, uint32_t v) {
  if constexpr (Bytes == 1) {
    p[0] = static_cast<uint8_t>(v);
  } else if constexpr (Bytes == 2) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
  } else if constexpr (Bytes == 3) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
  } else {
    static_assert(Bytes == 4);
    std::memcpy(p, &v, 4);
  }
}

// The same by a run-time byte count (1 to 4); other counts read 0 / write nothing.
inline uint32_t ReadPixelBytes(const uint8_t* p, uint32_t bytes) {
  switch (bytes) {
    case 1: return ReadPixelValue<1>(p);
    case 2: return ReadPixelValue<2>(p);
    case 3: return ReadPixelValue<3>(p);
    case 4: return ReadPixelValue<4>(p);
    default: return 0;
  }
}

inline void WritePixelBytes(uint8_t* p, uint32_t bytes, uint32_t v) {
  switch (bytes) {
    case 1: WritePixelValue<1>(p, v); break;
    case 2: WritePixelValue<2>(p, v); break;
    case 3: WritePixelValue<3>(p, v); break;
    case 4: WritePixelValue<4>(p, v); break;
    default: break;
  }
}
