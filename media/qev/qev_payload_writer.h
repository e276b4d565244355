// Assembles the payload of one picture chunk from its four streams: block
// commands (bits), copy words, spiral codes and coefficient nibbles. Used by
// the movie writer and by tests that need hand-made frames.
#pragma once

#include <cstdint>
#include <vector>

class QevPayloadWriter {
 public:
  // `count` bits of `value`, most significant first.
  void Bits(uint32_t value, int count);
  void Word(uint16_t word);
  void SpiralCode(uint32_t code);
  void Nibble(uint32_t nibble);
  // An 8-bit signed literal as two nibbles, high first.
  void Literal(int32_t value);
  // Coefficients of one intra block: per plane (Y, Cb, Cr) 64 quantised
  // values in zig-zag order, coded with the shortest commands this writer
  // knows. Values are limited to -128..127.
  void IntraCoefficients(const int32_t (&zigzag)[3][64]);

  // The finished payload: the 24-byte frame header, then the four streams.
  std::vector<uint8_t> Finish(int32_t quality) const;

 private:
  void Plane(const int32_t* values);

  std::vector<uint32_t> commandWords_;
  uint32_t word_ = 0;
  int used_ = 0;
  std::vector<uint8_t> copyWords_;
  std::vector<uint32_t> spirals_;
  std::vector<uint8_t> nibbles_;
};
