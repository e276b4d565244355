// The bit-level LZSS coder and decoder of compressed streams: a 1024-byte
// window, codes packed most significant bit first into 32-bit words.
//   1 + 8 bits            a literal byte
//   0 + 10 bits p + 4 l   copy l + 2 bytes from window position p (p > 0)
//   0 + 10 zero bits      end of the stream
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kLzssWindow = 1024;
inline constexpr int kLzssMaxMatch = 17;

// Decoder state kept between calls. The window starts zeroed, so a damaged
// stream can only copy zeros or bytes it produced itself.
struct LzssDecoder {
  uint32_t bitWord = 0;
  int32_t bitsLeft = 0;
  int32_t windowPos = 1;
  int32_t pendingLength = -1;  // bytes left of a match cut by the caller's count
  int32_t pendingSource = 0;
  bool ended = false;
  uint8_t window[kLzssWindow] = {};

  void Reset();
};

// Supplies the next 32-bit code word; false when no more input can be had.
class LzssWordSource {
 public:
  virtual bool NextWord(uint32_t& word) = 0;

 protected:
  ~LzssWordSource() = default;
};

enum class LzssDecodeResult { kOk, kEnded, kNoInput };

// Produces up to `count` bytes into `out` (null: the window only). `produced`
// gets the number made. Stops early at the end code or when input runs out.
LzssDecodeResult LzssDecodeSome(LzssDecoder& d, LzssWordSource& source, uint8_t* out,
                                size_t count, size_t& produced);

// The coder: collects input in the window, finds the longest earlier match
// for the next bytes and writes codes into 32-bit words.
class LzssEncoder {
 public:
  LzssEncoder();
  // Adds input; complete words of code appear in Output().
  void Put(const uint8_t* data, size_t size);
  // Codes what is left and the end code; the last word is padded with zeros.
  void Finish();
  // Little-endian code words made so far; the caller may take and clear them.
  std::vector<uint8_t>& Output() { return out_; }
  uint32_t InputSize() const { return inputSize_; }

 private:
  void CodeOne();
  void PutBits(uint32_t value, int count);
  void FlushWord();

  uint8_t window_[kLzssWindow] = {};
  int32_t pos_ = 1;
  int32_t lookahead_ = 0;
  uint32_t coded_ = 0;
  uint32_t inputSize_ = 0;
  uint32_t word_ = 0;
  int32_t free_ = 32;
  std::vector<uint8_t> out_;
};
