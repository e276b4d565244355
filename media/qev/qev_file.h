// The QEV movie file: a 64-byte header and frames of tagged chunks ("IX" the
// picture, "AA" or "BB" the frame's share of the YRD audio). The reader
// checks every frame and chunk against the bytes it has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kQevHeaderSize = 64;

struct QevHeader {
  uint8_t audioFlag = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t frameCount = 0;
  uint16_t duration = 0;  // frame duration in 1/200 s; 0 means 15 frames per second

  float FrameRate() const { return duration ? 200.0f / float(duration) : 15.0f; }
  // Milliseconds between pictures of a movie without audio.
  int32_t TimerPeriod() const { return static_cast<int32_t>(1000.0f / FrameRate()); }
};

QevHeader QevParseHeader(const uint8_t* bytes);
void QevWriteHeader(const QevHeader& header, uint8_t* bytes);

struct QevChunk {
  const uint8_t* payload = nullptr;
  uint32_t length = 0;
};

// FindChunk: the first chunk tagged `tag` in a frame body; false when there
// is none or the chunk list is damaged before one is found.
bool QevFindChunk(const uint8_t* body, uint32_t bodyLength, const char tag[2], QevChunk& chunk);

struct QevFrameEntry {
  size_t bodyOffset = 0;  // file offset of the frame body (after the frame word)
  uint32_t bodyLength = 0;
};

class QevFile {
 public:
  // Reads and checks a whole file; false with a reason naming the fault.
  bool Load(const std::string& path, std::string& error);
  bool Parse(std::vector<uint8_t> bytes, std::string& error);

  const QevHeader& Header() const { return header_; }
  // The frames present: fewer than announced when an end word comes first.
  const std::vector<QevFrameEntry>& Frames() const { return frames_; }
  const uint8_t* Body(size_t frame) const { return bytes_.data() + frames_[frame].bodyOffset; }
  bool FindChunk(size_t frame, const char tag[2], QevChunk& chunk) const {
    return QevFindChunk(Body(frame), frames_[frame].bodyLength, tag, chunk);
  }
  // The frame's audio chunk ("AA", else "BB").
  bool FindAudio(size_t frame, QevChunk& chunk) const {
    return FindChunk(frame, "AA", chunk) || FindChunk(frame, "BB", chunk);
  }

 private:
  std::vector<uint8_t> bytes_;
  QevHeader header_;
  std::vector<QevFrameEntry> frames_;
};

// Writing: one frame of chunks; tags are two characters.
struct QevChunkData {
  char tag[2];
  std::vector<uint8_t> payload;
};
std::vector<uint8_t> QevWriteFrame(const std::vector<QevChunkData>& chunks);
