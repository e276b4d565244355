// A compressed stream read (with positioning) or written through two caller
// callbacks that fill or drain its I/O buffer. Layout: int32 N, then code
// words (N >= 0, N bytes uncompressed) or -N stored bytes (N < 0).
#pragma once

#include "media/lzss/lzss_coder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int32_t kLzssVersion = 10000;

enum LzssResult : int32_t {
  kLzssWrongVersion = -1,
  kLzssOutOfMemory = -2,
  kLzssNoCallback = -3,
  kLzssReadingWriter = -4,
  kLzssNotOpen = -6,
  kLzssBufferTooSmall = -7,
  kLzssNoBuffer = -8,
};

// Reading: fill the I/O buffer with the next `size` bytes of the stream (all
// of them; zeros past the end of the data) and return it, or null.
// Writing: write out the first `size` bytes of the buffer, return it again.
using LzssBufferCallback = uint8_t* (*)(int32_t size, void* user);
// Position the underlying file at the stream's start + offset.
using LzssSeekCallback = uint8_t* (*)(int32_t offset, void* user);

class LzssStream {
 public:
  int32_t Init(int32_t version);
  int32_t SetCallbacks(LzssBufferCallback buffer, LzssSeekCallback seek, int32_t ioSize,
                       void* user);
  // 0 write, 1 read. Reading returns the uncompressed size.
  int32_t Open(int32_t mode);
  // Returns the bytes not delivered (0 when all were), or a negative code.
  int32_t Read(void* destination, int32_t count);
  // Writing only: compresses `count` bytes.
  int32_t Write(const void* source, int32_t count);
  // origin 0 start, 1 current, 2 from the end counted backwards.
  int32_t Seek(int32_t offset, int32_t origin);
  // Writing: the compressed size; reading: 0.
  int32_t Close();

  int32_t Size() const { return size_; }
  int32_t Position() const { return position_; }

 private:
  class Input;
  friend class Input;
  int32_t OpenRead();
  int32_t FlushOutput(bool all);

  bool initialised_ = false;
  bool open_ = false;
  int32_t mode_ = -1;  // 0 writing, 1 reading compressed, 2 reading stored
  LzssBufferCallback buffer_ = nullptr;
  LzssSeekCallback seek_ = nullptr;
  void* user_ = nullptr;
  int32_t ioSize_ = 0;
  const uint8_t* in_ = nullptr;
  uint8_t* out_ = nullptr;
  int32_t inLeft_ = 0;
  int32_t wanted_ = 0;
  int32_t size_ = 0;
  int32_t position_ = 0;
  int32_t written_ = 0;
  bool failed_ = false;
  std::unique_ptr<LzssDecoder> decoder_;
  std::unique_ptr<LzssEncoder> encoder_;
  std::vector<uint8_t> pendingOut_;
};

// One-call forms. Encode always codes (never stores).
std::vector<uint8_t> LzssEncodeBuffer(const uint8_t* data, size_t size);
// Decodes a whole stream; false with a reason when it is damaged.
bool LzssDecodeBuffer(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                      std::string& error);
