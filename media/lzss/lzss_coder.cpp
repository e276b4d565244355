// LZSS code words: decoding with a cut-able pending match, and coding with a
// longest-match search over the written part of the window.
#include "media/lzss/lzss_coder.h"

#include <cstring>

// Turns bytes into LZSS codes and back over a 1024-byte circular window. The decoder can stop and
// resume: TakeBits supplies bits, literal and copied bytes go through one emit path into the
// window, and an unfinished match waits in the state for the next call. In the encoder Put calls
// CodeOne, which calls PutBits and through it FlushWord, and Finish drains the rest. Both sides
// start writing at window position 1 and advance once per byte, because codes carry absolute
// window positions and would otherwise copy the wrong bytes.
void LzssDecoder::Reset() {
  bitWord = 0;
  bitsLeft = 0;
  windowPos = 1;
  pendingLength = -1;
  pendingSource = 0;
  ended = false;
  std::memset(window, 0, sizeof window);
}

namespace {

// Takes `count` bits (at most 16), most significant first, across words.
bool TakeBits(LzssDecoder& d, LzssWordSource& source, int count, uint32_t& value) {
  value = 0;
  while (count > 0) {
    if (d.bitsLeft == 0) {
      if (!source.NextWord(d.bitWord)) return false;
      d.bitsLeft = 32;
    }
    const int n = count < d.bitsLeft ? count : d.bitsLeft;
    const uint32_t bits = d.bitWord >> (32 - n);
    d.bitWord = n == 32 ? 0 : d.bitWord << n;
    d.bitsLeft -= n;
    value = (value << n) | bits;
    count -= n;
  }
  return true;
}

}  // namespace

LzssDecodeResult LzssDecodeSome(LzssDecoder& d, LzssWordSource& source, uint8_t* out,
                                size_t count, size_t& produced) {
  produced = 0;
  auto emit = [&](uint8_t b) {
    d.window[d.windowPos] = b;
    d.windowPos = (d.windowPos + 1) & (kLzssWindow - 1);
    if (out) out[produced] = b;
    ++produced;
  };
  while (produced < count) {
    if (d.pendingLength > 0) {
      // Each byte is stored before the next is fetched, so a match may overlap its own output:
      // source 1 and length 8 at windowPos 4 turn abc into abcabcabcab.
      emit(d.window[d.pendingSource]);
      d.pendingSource = (d.pendingSource + 1) & (kLzssWindow - 1);
      --d.pendingLength;
      continue;
    }
    if (d.ended) return LzssDecodeResult::kEnded;
    // Save the bit state so a code cut by missing input can be retried.
    const uint32_t savedWord = d.bitWord;
    // A code has at most 15 bits and so needs at most one new word. If that word is missing, none
    // was taken from the source, and restoring these two fields loses nothing.
    const int32_t savedLeft = d.bitsLeft;
    uint32_t flag, value;
    if (!TakeBits(d, source, 1, flag)) return LzssDecodeResult::kNoInput;
    if (flag) {
      if (!TakeBits(d, source, 8, value)) {
        d.bitWord = savedWord, d.bitsLeft = savedLeft;
        return LzssDecodeResult::kNoInput;
      }
      emit(static_cast<uint8_t>(value));
      continue;
    }
    uint32_t length;
    if (!TakeBits(d, source, 10, value)) {
      d.bitWord = savedWord, d.bitsLeft = savedLeft;
      return LzssDecodeResult::kNoInput;
    }
    if (value == 0) {
      d.ended = true;
      return LzssDecodeResult::kEnded;
    }
    if (!TakeBits(d, source, 4, length)) {
      d.bitWord = savedWord, d.bitsLeft = savedLeft;
      return LzssDecodeResult::kNoInput;
    }
    d.pendingSource = static_cast<int32_t>(value);
    d.pendingLength = static_cast<int32_t>(length) + 2;
  }
  return LzssDecodeResult::kOk;
}

LzssEncoder::LzssEncoder() { out_.reserve(4096); }

void LzssEncoder::PutBits(uint32_t value, int count) {
  while (count > 0) {
    const int n = count < free_ ? count : free_;
    // With 5 bits free, a 9-bit value puts its top 5 bits here and its low 4 at the top of the
    // next word.
    const uint32_t bits = (value >> (count - n)) & ((n == 32) ? 0xFFFFFFFFu : ((1u << n) - 1));
    word_ |= bits << (free_ - n);
    free_ -= n;
    count -= n;
    if (free_ == 0) FlushWord();
  }
}

void LzssEncoder::FlushWord() {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(word_ >> (8 * i)));
  word_ = 0;
  free_ = 32;
}

void LzssEncoder::CodeOne() {
  // Longest match among the written bytes still in the window; ties go to
  // the nearest one. Position 0 is never used (it reads as the end code).
  const uint32_t maxDistance = kLzssWindow - kLzssMaxMatch;
  // The lookahead can fill 17 slots from pos_ on. The cap of 1024 - 17 = 1007 makes pos_ + 17 the
  // farthest candidate, just past them, while coded_ keeps the search off slots not yet written.
  const uint32_t limit = coded_ < maxDistance ? coded_ : maxDistance;
  int best = 1, bestPos = 0;
  const uint8_t first = window_[pos_];
  for (uint32_t dist = 1; dist <= limit && best < lookahead_; ++dist) {
    const int p = (pos_ - static_cast<int>(dist)) & (kLzssWindow - 1);
    if (p == 0 || window_[p] != first) continue;
    int m = 1;
    while (m < lookahead_ &&
           window_[(p + m) & (kLzssWindow - 1)] == window_[(pos_ + m) & (kLzssWindow - 1)])
      ++m;
    if (m > best) best = m, bestPos = p;
  }
  if (best <= 1) {
    PutBits(0x100 | window_[pos_], 9);
  } else {
    PutBits(static_cast<uint32_t>(bestPos), 11);  // a 0 flag, then 10 bits
    PutBits(static_cast<uint32_t>(best - 2), 4);
  }
  pos_ = (pos_ + best) & (kLzssWindow - 1);
  lookahead_ -= best;
  coded_ += static_cast<uint32_t>(best);
}

void LzssEncoder::Put(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    window_[(pos_ + lookahead_) & (kLzssWindow - 1)] = data[i];
    ++lookahead_;
    ++inputSize_;
    if (lookahead_ == kLzssMaxMatch) CodeOne();
  }
}

void LzssEncoder::Finish() {
  while (lookahead_ > 0) CodeOne();
  // The end code is 11 zero bits, supplied by the zero padding of the last word. With 11 or fewer
  // bits free, a whole zero word follows to hold it.
  if (free_ > 11) {
    FlushWord();
  } else {
    FlushWord();
    FlushWord();
  }
}
