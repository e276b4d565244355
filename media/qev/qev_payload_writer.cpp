// QevPayloadWriter: stream packing and the coefficient command coder.
#include "media/qev/qev_payload_writer.h"

#include <algorithm>

// Collects the parts of a picture payload in separate buffers and joins them at the end. Calls for
// different streams may be interleaved freely, but within one stream the order of calls is the
// order of reading. Intra coefficients are turned into commands that end up in the nibble stream,
// chosen by the run of zeros ahead and by how small the next values are.
void QevPayloadWriter::Bits(uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    word_ |= ((value >> i) & 1u) << (31 - used_);
    if (++used_ == 32) {
      commandWords_.push_back(word_);
      word_ = 0;
      used_ = 0;
    }
  }
}

void QevPayloadWriter::Word(uint16_t word) {
  copyWords_.push_back(static_cast<uint8_t>(word));
  copyWords_.push_back(static_cast<uint8_t>(word >> 8));
}

void QevPayloadWriter::SpiralCode(uint32_t code) { spirals_.push_back(code & 0xFFF); }

void QevPayloadWriter::Nibble(uint32_t nibble) { nibbles_.push_back(nibble & 0x0F); }

void QevPayloadWriter::Literal(int32_t value) {
  // Limited to a signed byte first: -10 becomes 0xF6, written as 15 and then 6.
  const uint32_t b = static_cast<uint8_t>(static_cast<int8_t>(std::clamp(value, -128, 127)));
  Nibble(b >> 4);
  Nibble(b & 0x0F);
}

namespace {

bool IsTwoBit(int32_t v) { return v == 1 || v == 2 || v == -2 || v == -1; }
// Any other value also yields 3, so check with IsTwoBit first.
uint32_t TwoBitCode(int32_t v) { return v == 1 ? 0 : v == 2 ? 1 : v == -2 ? 2 : 3; }
bool IsFourBit(int32_t v) { return v != 0 && v >= -8 && v <= 8; }
// Maps 1..8 to 0..7 and -8..-1 to 8..15; zero has no code.
uint32_t FourBitCode(int32_t v) { return v > 0 ? uint32_t(v - 1) : uint32_t(v + 16); }

}  // namespace

void QevPayloadWriter::Plane(const int32_t* in) {
  int32_t v[64];
  // Limited before the commands are chosen, so the tests below see the values that will be coded.
  for (int k = 0; k < 64; ++k) v[k] = std::clamp(in[k], -128, 127);
  Literal(v[0]);
  int last = 0;
  for (int k = 1; k < 64; ++k)
    if (v[k] != 0) last = k;
  int k = 1;
  // v[last] is not zero, so the count of zeros below stops inside the array.
  while (k <= last) {
    int zeros = 0;
    while (v[k + zeros] == 0) ++zeros;
    // Long runs: 5 zeros at a time, then single zeros, until the value's
    // command can carry what is left (at most 4 zeros, or 3 for +-1).
    while (zeros > 4) {
      Nibble(1);
      zeros -= 5;
      k += 5;
    }
    const int at = k + zeros;
    // How many values from `at` on fit one run command.
    auto runOf = [&](bool (*fits)(int32_t), int limit) {
      int n = 0;
      while (n < limit && at + n <= last && fits(v[at + n])) ++n;
      return n;
    };
    // A lone +-1 fits in one nibble: 2 zeros and -1 give command 5. If another two-bit value
    // follows, the run command below takes both.
    if (zeros >= 1 && zeros <= 3 && (v[at] == 1 || v[at] == -1) && runOf(IsTwoBit, 2) < 2) {
      Nibble(uint32_t(2 * zeros + (v[at] < 0 ? 1 : 0)));
      k = at + 1;
    } else if (zeros >= 1 && runOf(IsTwoBit, 5) >= 2) {
      const int n = runOf(IsTwoBit, 5);
      Nibble(8);
      // 2 zeros and 4 values give 1 << 2 | 2 = 6.
      Nibble(uint32_t((zeros - 1) << 2 | (n - 2)));
      for (int i = 0; i < n; i += 2) {
        const uint32_t hi = TwoBitCode(v[at + i]);
        const uint32_t lo = i + 1 < n ? TwoBitCode(v[at + i + 1]) : 0;
        Nibble(hi << 2 | lo);
      }
      k = at + n;
    } else if (zeros >= 1 && IsFourBit(v[at])) {
      const int n = runOf(IsFourBit, 4);
      Nibble(9);
      Nibble(uint32_t((zeros - 1) << 2 | (n - 1)));
      for (int i = 0; i < n; ++i) Nibble(FourBitCode(v[at + i]));
      k = at + n;
    } else if (zeros >= 1) {
      // The value needs a literal, which carries no zeros, so one zero is spent per pass. Two
      // zeros and 50 become 14, 14, 15, 3, 2.
      Nibble(14);
      k += 1;
    } else if (runOf(IsTwoBit, 2) == 2) {
      Nibble(10);
      Nibble(TwoBitCode(v[at]) << 2 | TwoBitCode(v[at + 1]));
      k = at + 2;
    } else if (IsFourBit(v[at])) {
      const int n = runOf(IsFourBit, 3);
      // Commands 11 to 13 carry 1 to 3 values: 3, -4 becomes 12, 2, 12.
      Nibble(uint32_t(10 + n));
      for (int i = 0; i < n; ++i) Nibble(FourBitCode(v[at + i]));
      k = at + n;
    } else {
      Nibble(15);
      Literal(v[at]);
      k = at + 1;
    }
  }
  // After position 63 the decoder stops by itself and would take an end command as the start of
  // the next plane.
  if (last < 63) Nibble(0);
}

void QevPayloadWriter::IntraCoefficients(const int32_t (&zigzag)[3][64]) {
  for (int p = 0; p < 3; ++p) Plane(zigzag[p]);
}

std::vector<uint8_t> QevPayloadWriter::Finish(int32_t quality) const {
  std::vector<uint8_t> out(24, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  std::vector<uint32_t> words = commandWords_;
  // The unfinished word goes into a copy, its unused low bits zero, so the writer's own state
  // stays as it was.
  if (used_ > 0) words.push_back(word_);
  put32(0, static_cast<uint32_t>(quality));
  // Fields 4 to 16 hold the offsets where the streams start, and field 20 the total size.
  put32(4, 24);
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
  put32(8, static_cast<uint32_t>(out.size()));
  out.insert(out.end(), copyWords_.begin(), copyWords_.end());
  put32(12, static_cast<uint32_t>(out.size()));
  for (size_t i = 0; i < spirals_.size(); i += 2) {
    // Two 12-bit codes share 3 bytes, the first in the low bits: 0x123 and 0x456 become 23 61 45.
    // A missing second code counts as 0.
    const uint32_t group = spirals_[i] | (i + 1 < spirals_.size() ? spirals_[i + 1] << 12 : 0);
    for (int b = 0; b < 3; ++b) out.push_back(static_cast<uint8_t>(group >> (8 * b)));
  }
  put32(16, static_cast<uint32_t>(out.size()));
  for (size_t i = 0; i < nibbles_.size(); i += 2) {
    const uint32_t lo = nibbles_[i], hi = i + 1 < nibbles_.size() ? nibbles_[i + 1] : 0;
    out.push_back(static_cast<uint8_t>(lo | hi << 4));
  }
  put32(20, static_cast<uint32_t>(out.size()));
  return out;
}
