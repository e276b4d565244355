// Makes QEV movies: key frames of intra blocks at a chosen quality,
// predicted frames that keep or copy blocks of the previous picture where
// that is as close as an intra block would be, and YRD audio laid out 32
// frame periods ahead of the pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 0x00RRGGBB pixels, row after row.
using QevRgbPicture = std::vector<uint32_t>;

class QevPictureEncoder {
 public:
  QevPictureEncoder(int width, int height);
  // The payload of one picture chunk; the decoder's 32-bit picture of it
  // becomes the reference of the next predicted frame.
  std::vector<uint8_t> EncodeKey(const QevRgbPicture& picture, int quality);
  std::vector<uint8_t> EncodePredicted(const QevRgbPicture& picture, int quality);
  // What a 32-bit decoder shows for the last frame encoded.
  const std::vector<uint32_t>& Reconstruction() const { return reconstruction_; }

 private:
  std::vector<uint8_t> Encode(const QevRgbPicture& picture, int quality, bool key);

  int width_, height_;
  std::vector<uint32_t> reconstruction_;
};

struct QevMovieSettings {
  int width = 0;
  int height = 0;
  uint16_t duration = 0;  // 1/200 s per frame; 0 means 15 frames per second
  int quality = 90;       // 1..100
  int keyInterval = 0;    // a key frame every N frames (0: only the first)
  int channels = 0;       // 0: no audio
  uint32_t sampleRate = 0;
};

struct QevEncodedMovie {
  std::vector<uint8_t> file;
  uint32_t periodFrames = 0;   // audio sample frames per frame period
  std::vector<int16_t> audio;  // what the decoder will produce, interleaved
};

// `pcm` holds interleaved samples at settings.sampleRate; it is cut or
// padded with silence to the movie's length. False with a reason when the
// settings cannot make a valid movie.
bool QevEncodeMovie(const QevMovieSettings& settings, const std::vector<QevRgbPicture>& pictures,
                    const std::vector<int16_t>& pcm, QevEncodedMovie& movie, std::string& error);
