// Pixel arithmetic of the launcher's software frame: 0x00RRGGBB words.
#pragma once

#include <cstdint>

// In the mask: what lies outside the window.
constexpr uint32_t kKeyColour = 0xFF00FE;

// The launcher's additive blend. The lowest bit of red and of green is
// dropped from both operands; a channel that overflows is clamped to 255,
// except that a carry out of blue or green also stays in the lowest bit of
// the next channel (the classic packed-pixel shortcut the pictures rely on).
constexpr uint32_t SaturatingAdd(uint32_t p, uint32_t q) {
  uint32_t s = (p & 0xFEFEFFu) + (q & 0xFEFEFFu);
  if (s & 0x100u) s = (s & ~0xFFu) | 0xFFu;
  if (s & 0x10000u) s = (s & ~0xFF00u) | 0xFF00u;
  if (s & 0x1000000u) s = (s & 0xFFFFu) | 0xFF0000u;
  return s;
}
