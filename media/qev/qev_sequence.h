// Plays a movie's content without a screen or a sound card: decodes its
// pictures in order with two alternating buffers, and its audio stream into
// 16-bit PCM laid out as the player hands it to the sound output.
#pragma once

#include "media/qev/qev_decoder.h"
#include "media/qev/qev_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QevFrameSequence {
 public:
  // False when the movie's size cannot be decoded (not whole 8x8 blocks).
  bool Start(const QevFile& file, QevOutputMode mode, std::string& error);
  // Decodes frame `n` (frames must come in order from 0); false with the
  // reason on a missing picture chunk or a damaged picture.
  bool Decode(size_t n, std::string& error);
  // The picture last decoded: width x height pixels of 2 or 4 bytes.
  const void* Picture() const { return current_.data(); }
  size_t PictureBytes() const { return current_.size(); }

 private:
  const QevFile* file_ = nullptr;
  std::unique_ptr<QevDecoder> decoder_;
  std::vector<uint8_t> current_, previous_;
};

struct QevAudio {
  int channels = 0;  // 0: the movie has no audio
  uint32_t sampleRate = 0;
  uint32_t periodFrames = 0;      // sample frames per frame period
  std::vector<int16_t> samples;  // interleaved
};

// Frame 0's audio chunk gives 32 frame periods, every later frame one; a
// frame without audio gives silence. False with a reason on a damaged stream.
bool QevDecodeAudio(const QevFile& file, QevAudio& audio, std::string& error);
