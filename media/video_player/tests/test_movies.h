// Movies made by the writer for the player's and the movie task's tests:
// small pictures that differ frame by frame, an optional tone, and a way to
// rebuild a movie with some chunks of some frames changed or dropped.
#pragma once

#include "media/qev/qev_encoder.h"
#include "media/qev/qev_file.h"
#include "media/qev/qev_sequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

struct TestMovieSpec {
  int frames = 10;
  int width = 32;
  int height = 16;
  bool audio = true;
  bool stereo = false;
  uint16_t duration = 0;  // 15 frames per second
};

// A picture per frame (a gradient that moves with the frame number) and a
// 440 Hz tone over the whole movie.
inline std::vector<uint8_t> MakeTestMovie(const TestMovieSpec& spec, QevEncodedMovie* encoded = nullptr) {
  QevMovieSettings s;
  s.width = spec.width;
  s.height = spec.height;
  s.duration = spec.duration;
  s.quality = 70;
  s.keyInterval = 4;
  s.channels = spec.audio ? (spec.stereo ? 2 : 1) : 0;
  s.sampleRate = 22050;
  std::vector<QevRgbPicture> pictures;
  for (int f = 0; f < spec.frames; ++f) {
    QevRgbPicture p(size_t(spec.width) * spec.height);
    for (int y = 0; y < spec.height; ++y)
      for (int x = 0; x < spec.width; ++x) {
        const uint32_t r = uint32_t((x * 8 + f * 24) & 0xFF), g = uint32_t((y * 16 + f * 8) & 0xFF);
        p[size_t(y) * spec.width + x] = r << 16 | g << 8 | uint32_t((f * 40) & 0xFF);
      }
    pictures.push_back(std::move(p));
  }
  std::vector<int16_t> pcm;
  if (spec.audio) {
    const double seconds = spec.frames / (spec.duration ? 200.0 / spec.duration : 15.0);
    const size_t n = size_t(seconds * 22050) * size_t(s.channels);
    for (size_t i = 0; i < n; ++i)
      pcm.push_back(int16_t(8000 * std::sin(double(i / size_t(s.channels)) * 2 * 3.14159265 * 440 / 22050)));
  }
  QevEncodedMovie movie;
  std::string error;
  EXPECT_TRUE(QevEncodeMovie(s, pictures, pcm, movie, error)) << error;
  if (encoded) *encoded = movie;
  return movie.file;
}

// The movie again with each frame's chunks passed through `edit` (which may
// change or remove them).
inline std::vector<uint8_t> RebuildMovie(const std::vector<uint8_t>& file,
                                         const std::function<void(size_t, std::vector<QevChunkData>&)>& edit) {
  QevFile parsed;
  std::string error;
  EXPECT_TRUE(parsed.Parse(file, error)) << error;
  std::vector<uint8_t> out(file.begin(), file.begin() + kQevHeaderSize);
  for (size_t f = 0; f < parsed.Frames().size(); ++f) {
    std::vector<QevChunkData> chunks;
    for (const char* tag : {"IX", "AA", "BB"}) {
      QevChunk c;
      if (parsed.FindChunk(f, tag, c)) chunks.push_back({{tag[0], tag[1]}, std::vector<uint8_t>(c.payload, c.payload + c.length)});
    }
    edit(f, chunks);
    const std::vector<uint8_t> frame = QevWriteFrame(chunks);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  out.insert(out.end(), {0, 0, 0, 0});
  return out;
}

// The pictures of every frame as the 555 decoder makes them.
inline std::vector<std::vector<uint8_t>> DecodeTestPictures(const std::vector<uint8_t>& file, QevOutputMode mode = Mode555) {
  QevFile parsed;
  std::string error;
  EXPECT_TRUE(parsed.Parse(file, error)) << error;
  QevFrameSequence sequence;
  EXPECT_TRUE(sequence.Start(parsed, mode, error)) << error;
  std::vector<std::vector<uint8_t>> pictures;
  for (size_t f = 0; f < parsed.Frames().size(); ++f) {
    EXPECT_TRUE(sequence.Decode(f, error)) << error;
    const uint8_t* p = static_cast<const uint8_t*>(sequence.Picture());
    pictures.emplace_back(p, p + sequence.PictureBytes());
  }
  return pictures;
}
