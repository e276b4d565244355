// LzssStream: the callback-driven reader (with forward decoding for seeks)
// and writer, and the one-call buffer forms.
#include "media/lzss/lzss_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Moves LZSS data between caller callbacks and memory, and also does whole buffers in one call.
// Reading starts in OpenRead, which picks compressed or stored mode from the sign of N; Read then
// decodes through Input or copies straight from the I/O buffer, and Seek is built on Read. Writing
// collects code words in pendingOut_, which FlushOutput hands over in buffer-sized chunks until
// Close patches the header. Init and SetCallbacks must succeed before Open, and a stream open in
// one direction refuses calls of the other.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Code words from the I/O buffer, refilled in whole words through the
// buffer callback.
class LzssStream::Input final : public LzssWordSource {
 public:
  explicit Input(LzssStream& s) : s_(s) {}
  bool NextWord(uint32_t& word) override {
    if (s_.inLeft_ < 4) {
      // Requests stay a multiple of 4 so that no code word is split between two fills. The size
      // follows the bytes wanted by the current Read: for 20 bytes and a 64-byte buffer it is 20 +
      // 4 = 24. If the codes need more, the next call refills again.
      const int32_t limit = s_.ioSize_ & ~3;
      const int32_t request = std::min(((s_.wanted_ & ~3) + 4), limit);
      const uint8_t* p = s_.buffer_(request, s_.user_);
      if (!p) {
        // Read sees only a short count from the decoder; this flag tells it that the callback
        // failed rather than that the stream ended.
        s_.failed_ = true;
        return false;
      }
      s_.in_ = p;
      s_.inLeft_ = request;
    }
    word = Le32(s_.in_);
    s_.in_ += 4;
    s_.inLeft_ -= 4;
    return true;
  }

 private:
  LzssStream& s_;
};

int32_t LzssStream::Init(int32_t version) {
  if (version != kLzssVersion) return kLzssWrongVersion;
  decoder_.reset(new (std::nothrow) LzssDecoder);
  if (!decoder_) return kLzssOutOfMemory;
  initialised_ = true;
  return 0;
}

int32_t LzssStream::SetCallbacks(LzssBufferCallback buffer, LzssSeekCallback seek,
                                 int32_t ioSize, void* user) {
  if (ioSize <= 16) return kLzssBufferTooSmall;
  buffer_ = buffer;
  seek_ = seek;
  ioSize_ = ioSize;
  user_ = user;
  return 0;
}

int32_t LzssStream::Open(int32_t mode) {
  if (!initialised_) return kLzssWrongVersion;
  if (open_) return kLzssNotOpen;
  if (!buffer_) return kLzssNoCallback;
  failed_ = false;
  if (mode == 0) {
    // A size of 0 writes nothing and only obtains the buffer that FlushOutput fills first.
    out_ = buffer_(0, user_);
    if (!out_) return kLzssNoBuffer;
    encoder_ = std::make_unique<LzssEncoder>();
    pendingOut_.assign(4, 0);  // room for N, written at Close
    written_ = 0;
    mode_ = 0;
    open_ = true;
    return 0;
  }
  const int32_t r = OpenRead();
  if (r >= 0) open_ = true;
  return r;
}

int32_t LzssStream::OpenRead() {
  // These 8 bytes are the header plus either the first code word or the first 4 stored bytes. The
  // callback must already stand at the stream's start, which is why Seek rewinds before coming
  // here.
  const uint8_t* p = buffer_(8, user_);
  if (!p) return kLzssNoBuffer;
  const int32_t n = static_cast<int32_t>(Le32(p));
  decoder_->Reset();
  position_ = 0;
  if (n < 0) {
    mode_ = 2;
    // INT32_MIN has no positive counterpart in 32 bits, so its size is capped at INT32_MAX.
    size_ = n == INT32_MIN ? INT32_MAX : -n;
    in_ = p + 4;
    inLeft_ = 4;
  } else {
    mode_ = 1;
    size_ = n;
    // The word already fetched goes directly into the bit state, so Input's first request
    // continues with the second word.
    decoder_->bitWord = Le32(p + 4);
    decoder_->bitsLeft = 32;
    in_ = nullptr;
    inLeft_ = 0;
  }
  return size_;
}

int32_t LzssStream::Read(void* destination, int32_t count) {
  if (!open_) return kLzssNotOpen;
  if (mode_ == 0) return kLzssReadingWriter;
  if (count <= 0) return 0;
  // Requests past the end are cut here and show up in the result: at position 37 of 40, a count of
  // 10 delivers 3 and returns 7.
  const int32_t deliver = std::min(count, size_ - position_);
  uint8_t* out = static_cast<uint8_t*>(destination);
  int32_t done = 0;
  if (mode_ == 1) {
    Input input(*this);
    wanted_ = deliver;
    size_t produced = 0;
    // The result code is not needed, since produced and failed_ together tell a full read, an
    // early end and a failed callback apart. A null out still advances the window, which Seek
    // relies on.
    LzssDecodeSome(*decoder_, input, out, static_cast<size_t>(deliver), produced);
    done = static_cast<int32_t>(produced);
  } else {
    while (done < deliver) {
      if (inLeft_ == 0) {
        // Stored data has no word structure, so the request is exactly what is still missing, up
        // to the whole buffer.
        const int32_t request = std::min(deliver - done, ioSize_);
        in_ = buffer_(request, user_);
        if (!in_) {
          failed_ = true;
          break;
        }
        inLeft_ = request;
      }
      const int32_t n = std::min(inLeft_, deliver - done);
      if (out) std::memcpy(out + done, in_, static_cast<size_t>(n));
      in_ += n;
      inLeft_ -= n;
      done += n;
    }
  }
  position_ += done;
  if (failed_) return kLzssNoBuffer;
  return count - done;
}

int32_t LzssStream::Seek(int32_t offset, int32_t origin) {
  if (!open_) return kLzssNotOpen;
  if (mode_ == 0) return kLzssReadingWriter;
  // The sum is made in 64 bits so that a large offset cannot overflow before the clamp. Any origin
  // other than 0 or 1 counts back from the end.
  int64_t target = origin == 0 ? int64_t(offset)
                   : origin == 1 ? int64_t(position_) + offset
                                 : int64_t(size_) - offset;
  target = std::clamp<int64_t>(target, 0, size_);
  // Decoding only runs forward, as later codes copy from window contents built by earlier ones.
  // Going back therefore restarts from the header and decodes everything up to the target again.
  if (target < position_) {
    if (!seek_) return kLzssNoCallback;
    if (!seek_(0, user_)) return kLzssNoBuffer;
    const int32_t r = OpenRead();
    if (r < 0) return r;
  }
  while (position_ < target) {
    const int32_t step = static_cast<int32_t>(std::min<int64_t>(target - position_, 1 << 20));
    const int32_t before = position_;
    const int32_t r = Read(nullptr, step);
    if (r < 0) return r;
    if (position_ == before) break;  // the stream ended early
  }
  return position_;
}

int32_t LzssStream::Write(const void* source, int32_t count) {
  if (!open_) return kLzssNotOpen;
  if (mode_ != 0) return kLzssReadingWriter;
  if (count <= 0) return 0;
  encoder_->Put(static_cast<const uint8_t*>(source), static_cast<size_t>(count));
  auto& words = encoder_->Output();
  pendingOut_.insert(pendingOut_.end(), words.begin(), words.end());
  words.clear();
  return FlushOutput(false);
}

int32_t LzssStream::FlushOutput(bool all) {
  const size_t chunk = static_cast<size_t>(ioSize_ & ~3);
  size_t at = 0;
  // Without `all`, a remainder shorter than one chunk stays queued for a later Write; with it, the
  // last pass sends that short piece.
  while (pendingOut_.size() - at >= chunk || (all && at < pendingOut_.size())) {
    const size_t n = std::min(chunk, pendingOut_.size() - at);
    std::memcpy(out_, pendingOut_.data() + at, n);
    // The callback may return a different buffer, so out_ is replaced before the next copy.
    out_ = buffer_(static_cast<int32_t>(n), user_);
    at += n;
    written_ += static_cast<int32_t>(n);
    if (!out_) {
      pendingOut_.clear();
      return kLzssNoBuffer;
    }
  }
  pendingOut_.erase(pendingOut_.begin(), pendingOut_.begin() + static_cast<ptrdiff_t>(at));
  return 0;
}

int32_t LzssStream::Close() {
  if (!open_) return kLzssNotOpen;
  // Cleared first, so the stream counts as closed even when one of the steps below fails.
  open_ = false;
  if (mode_ != 0) return 0;
  encoder_->Finish();
  auto& words = encoder_->Output();
  pendingOut_.insert(pendingOut_.end(), words.begin(), words.end());
  words.clear();
  if (int32_t r = FlushOutput(true)) return r;
  if (!seek_) return kLzssNoCallback;
  // N is known only now. Seeking to 0 yields the buffer in which it is placed, and the 4-byte
  // write replaces the zeros queued by Open. Those 4 bytes are already in written_, so they are
  // not added again.
  uint8_t* p = seek_(0, user_);
  if (!p) return kLzssNoBuffer;
  PutLe32(p, encoder_->InputSize());
  if (!buffer_(4, user_)) return kLzssNoBuffer;
  return written_;
}

namespace {

class SpanWords final : public LzssWordSource {
 public:
  SpanWords(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool NextWord(uint32_t& word) override {
    // at_ never passes n_, so the subtraction cannot wrap. A tail of 1 to 3 bytes counts as no
    // input.
    if (n_ - at_ < 4) return false;
    word = Le32(p_ + at_);
    at_ += 4;
    return true;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> LzssEncodeBuffer(const uint8_t* data, size_t size) {
  LzssEncoder e;
  e.Put(data, size);
  e.Finish();
  std::vector<uint8_t> out(4);
  PutLe32(out.data(), static_cast<uint32_t>(size));
  out.insert(out.end(), e.Output().begin(), e.Output().end());
  return out;
}

bool LzssDecodeBuffer(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                      std::string& error) {
  out.clear();
  if (size < 4) {
    error = "shorter than its 4-byte header";
    return false;
  }
  // Widened to 64 bits so that -n is valid even for INT32_MIN.
  const int64_t n = static_cast<int32_t>(Le32(data));
  char text[160];
  if (n < 0) {
    if (uint64_t(-n) > size - 4) {
      std::snprintf(text, sizeof text, "stored data of %lld bytes but only %zu follow",
                    static_cast<long long>(-n), size - 4);
      error = text;
      return false;
    }
    out.assign(data + 4, data + 4 + static_cast<size_t>(-n));
    return true;
  }
  auto decoder = std::make_unique<LzssDecoder>();
  SpanWords words(data + 4, size - 4);
  size_t total = 0;
  while (total < static_cast<size_t>(n)) {
    // Output grows by at most 64 KiB per step, so a header claiming far more than the codes hold
    // does not cause one huge allocation.
    const size_t step = std::min<size_t>(static_cast<size_t>(n) - total, 1 << 16);
    out.resize(total + step);
    size_t produced = 0;
    LzssDecodeSome(*decoder, words, out.data() + total, step, produced);
    total += produced;
    if (produced < step) break;
  }
  out.resize(total);
  // On failure, out keeps the bytes decoded so far. Success needs only N bytes; the end code after
  // them is not read.
  if (total < static_cast<size_t>(n)) {
    std::snprintf(text, sizeof text, "%s after %zu of %lld bytes",
                  decoder->ended ? "end code" : "code words end", total,
                  static_cast<long long>(n));
    error = text;
    return false;
  }
  return true;
}
