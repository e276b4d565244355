// Fuzz target: QEV files (frame list, chunk search, every picture in the
// 16- and 32-bit modes, the audio stream), and the same bytes as one raw
// picture payload for a small frame.
#include "media/qev/qev_decoder.h"
#include "media/qev/qev_file.h"
#include "media/qev/qev_sequence.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As a raw picture payload: a 32 x 16 frame on a previous picture.
  for (QevOutputMode mode : {Mode555, Mode32}) {
    auto d = QevDecoder_Create(mode, 16, 32);
    std::vector<uint8_t> prev(32 * 16 * 4, 0x5A), out(32 * 16 * 4, 0);
    QevDecoder_DecodeFrame(data, size, prev.data(), out.data(), d.get());
  }
  QevFile file;
  std::string error;
  if (!file.Parse(std::vector<uint8_t>(data, data + size), error)) return 0;
  for (QevOutputMode mode : {Mode565, Mode32}) {
    QevFrameSequence seq;
    if (!seq.Start(file, mode, error)) break;
    for (size_t n = 0; n < file.Frames().size(); ++n)
      if (!seq.Decode(n, error)) break;
  }
  QevAudio audio;
  QevDecodeAudio(file, audio, error);
  return 0;
}
