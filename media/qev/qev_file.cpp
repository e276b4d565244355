// QEV file reading (frame list, chunk search) and frame writing.
#include "media/qev/qev_file.h"

#include "platform/input_file.h"

#include <cstdio>
#include <cstring>

namespace {

// Turns the bytes of a movie into a list of frames, finds tagged chunks inside them, and builds
// headers and frames in the same little-endian layout. Loading reads the file and hands it to the
// parser, which keeps the bytes and records where each frame body lies. Frame bounds are settled
// there once, while a chunk list is walked only when a chunk is asked for.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

}  // namespace

// Reads fixed offsets without knowing a length, so the caller must hold the full header; Parse
// checks that first.
QevHeader QevParseHeader(const uint8_t* b) {
  QevHeader h;
  h.audioFlag = b[6];
  h.width = Le16(b + 8);
  h.height = Le16(b + 10);
  h.frameCount = Le16(b + 16);
  h.duration = Le16(b + 24);
  return h;
}

void QevWriteHeader(const QevHeader& h, uint8_t* b) {
  std::memset(b, 0, kQevHeaderSize);
  b[6] = h.audioFlag;
  Put16(b + 8, h.width);
  Put16(b + 10, h.height);
  Put16(b + 16, h.frameCount);
  Put16(b + 24, h.duration);
}

bool QevFindChunk(const uint8_t* body, uint32_t bodyLength, const char tag[2], QevChunk& chunk) {
  uint32_t at = 0;
  while (at < bodyLength) {
    if (bodyLength - at < 8) return false;
    const uint32_t size = Le32(body + at);
    if (size < 8) return false;
    // Rounded in 64 bits: in 32 bits a size of 0xFFFFFFFD would become 0 and the walk would never
    // advance.
    const uint64_t rounded = (uint64_t(size) + 3) & ~uint64_t(3);
    if (rounded > bodyLength - at) return false;
    // An unrounded size implies its padding; a rounded one leaves it to the low two bits of the
    // header's last byte. Size 13 rounds to 16 with 3 pad bytes, so the payload is 16 - 8 - 3 = 5
    // bytes.
    const uint32_t pad = size % 4 ? uint32_t(rounded - size) : (body[at + 7] & 3u);
    // A size of 8 with a pad of 3 would otherwise wrap the length below zero.
    if (rounded < 8 + pad) return false;
    if (body[at + 4] == uint8_t(tag[0]) && body[at + 5] == uint8_t(tag[1])) {
      chunk.payload = body + at + 8;
      chunk.length = uint32_t(rounded - 8 - pad);
      return true;
    }
    at += uint32_t(rounded);
  }
  return false;
}

bool QevFile::Load(const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!platform::ReadInputFile(path, bytes, &reason)) {
    error = path + ": " + reason;
    return false;
  }
  if (!Parse(std::move(bytes), error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool QevFile::Parse(std::vector<uint8_t> bytes, std::string& error) {
  bytes_ = std::move(bytes);
  frames_.clear();
  char text[160];
  if (bytes_.size() < kQevHeaderSize) {
    std::snprintf(text, sizeof text, "%zu bytes, shorter than the 64-byte header", bytes_.size());
    error = text;
    return false;
  }
  header_ = QevParseHeader(bytes_.data());
  size_t at = kQevHeaderSize;
  for (uint32_t n = 0; n < header_.frameCount; ++n) {
    // `at` never passes the end, so this subtraction cannot wrap.
    if (bytes_.size() - at < 4) {
      std::snprintf(text, sizeof text, "frame %u of %u: the file ends before its frame word", n,
                    unsigned(header_.frameCount));
      error = text;
      return false;
    }
    // Only the low 24 bits are the size, and they count the frame word itself, so 4 means an empty
    // body.
    const uint32_t size = Le32(bytes_.data() + at) & 0xFFFFFF;
    if (size == 0) break;  // end of the movie
    if (size < 4) {
      std::snprintf(text, sizeof text, "frame %u: invalid frame size %u", n, size);
      error = text;
      return false;
    }
    if (size > bytes_.size() - at) {
      std::snprintf(text, sizeof text, "frame %u: %u bytes at offset %zu run past the end of the file",
                    n, size, at);
      error = text;
      return false;
    }
    frames_.push_back({at + 4, size - 4});
    at += size;
  }
  return true;
}

std::vector<uint8_t> QevWriteFrame(const std::vector<QevChunkData>& chunks) {
  std::vector<uint8_t> body;
  for (const QevChunkData& c : chunks) {
    const uint32_t size = uint32_t(8 + c.payload.size());
    // The outer remainder turns 4 into 0 when the size is already a multiple of 4.
    const uint32_t pad = (4 - size % 4) % 4;
    Put32(body, size);
    body.push_back(uint8_t(c.tag[0]));
    body.push_back(uint8_t(c.tag[1]));
    body.push_back(0);
    body.push_back(uint8_t(pad));
    body.insert(body.end(), c.payload.begin(), c.payload.end());
    body.insert(body.end(), pad, 0);
  }
  std::vector<uint8_t> frame;
  Put32(frame, uint32_t(body.size() + 4));
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}
