// QevFrameSequence and the movie's audio stream.
#include "media/qev/qev_sequence.h"

#include "media/yrd/yrd_codec.h"

#include <cstdio>
#include <utility>

bool QevFrameSequence::Start(const QevFile& file, QevOutputMode mode, std::string& error) {
  file_ = &file;
  const QevHeader& h = file.Header();
  decoder_ = QevDecoder_Create(mode, h.height, h.width);
  if (!decoder_) {
    char text[120];
    std::snprintf(text, sizeof text, "frame size %ux%u is not made of whole 8x8 blocks",
                  unsigned(h.width), unsigned(h.height));
    error = text;
    return false;
  }
  // Every 8x8 block takes at least two command bits: a first picture smaller
  // than that cannot fill the frame, so no buffers are made for a size that
  // only a damaged header claims.
  const size_t blocks = size_t(h.width / 8) * (h.height / 8);
  current_.clear();
  previous_.clear();
  if (file.Frames().empty()) return true;
  QevChunk first;
  if (!file.FindChunk(0, "IX", first) || first.length < kQevFrameHeaderSize + blocks / 4) {
    char text[120];
    std::snprintf(text, sizeof text, "frame 0 has no picture of %ux%u pixels",
                  unsigned(h.width), unsigned(h.height));
    error = text;
    return false;
  }
  const size_t bytes = size_t(h.width) * h.height * decoder_->bytesPerPixel;
  current_.assign(bytes, 0);
  previous_.assign(bytes, 0);
  return true;
}

bool QevFrameSequence::Decode(size_t n, std::string& error) {
  char text[200];
  QevChunk picture;
  if (n >= file_->Frames().size() || !file_->FindChunk(n, "IX", picture)) {
    std::snprintf(text, sizeof text, "frame %zu has no picture chunk", n);
    error = text;
    return false;
  }
  std::swap(current_, previous_);
  if (!QevDecoder_DecodeFrame(picture.payload, picture.length, previous_.data(), current_.data(),
                              decoder_.get())) {
    std::snprintf(text, sizeof text, "frame %zu: damaged picture: %s", n,
                  decoder_->error.c_str());
    error = text;
    return false;
  }
  return true;
}

bool QevDecodeAudio(const QevFile& file, QevAudio& audio, std::string& error) {
  audio = QevAudio{};
  QevChunk first;
  if (!file.Header().audioFlag || file.Frames().empty() || !file.FindAudio(0, first)) return true;
  Adpcm_Init(kAdpcmVersion);
  int32_t pcmBytes, rate, stereo;
  StreamDatas s;
  int32_t e = Adpcm_GetInfo(first.payload, first.length, &pcmBytes, &rate, &stereo);
  if (!e) e = Adpcm_OpenStream(first.payload, first.length, &s);
  if (e) {
    error = std::string("audio of frame 0: ") + AdpcmErrorText(e);
    return false;
  }
  audio.channels = stereo ? 2 : 1;
  audio.sampleRate = uint32_t(rate);
  const uint32_t c = (first.length - 32) / 32;  // ADPCM bytes per frame period
  audio.periodFrames = stereo ? c : 2 * c;
  // The whole stream is decoded into memory here, so a period far longer
  // than the header's frame rate allows is refused rather than allocated.
  const double expected = double(audio.sampleRate) / file.Header().FrameRate();
  if (audio.periodFrames > 4 * expected + 64) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "audio of frame 0: %u sample frames per frame period, at %u Hz and %.4g frames "
                  "per second a period has %.0f",
                  audio.periodFrames, audio.sampleRate, double(file.Header().FrameRate()), expected);
    error = text;
    return false;
  }
  const size_t frames = file.Frames().size();
  const size_t periodSamples = size_t(audio.periodFrames) * audio.channels;
  audio.samples.assign((frames + 31) * periodSamples, 0);
  // The frame step: decode what the stream still has, silence for the rest.
  auto decodePeriods = [&](size_t firstPeriod, uint32_t periods) {
    int16_t* pos = audio.samples.data() + firstPeriod * periodSamples;
    int32_t missing = 0;
    Adpcm_Decode(&pos, &s, int32_t(periods * audio.periodFrames), &missing);
  };
  decodePeriods(0, 32);
  for (size_t n = 1; n < frames; ++n) {
    QevChunk chunk;
    if (!file.FindAudio(n, chunk)) continue;
    Adpcm_ContinueStream(&s, chunk.payload, chunk.length);
    decodePeriods(31 + n, 1);
  }
  return true;
}
