// Whole movies: the file layout and chunk search, and movies made by the
// writer decoding back to their pictures and audio.
#include "media/qev/qev_encoder.h"
#include "media/qev/qev_file.h"
#include "media/qev/qev_intra.h"
#include "media/qev/qev_sequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Checks the movie format from both ends. Hand-built byte arrays go through the chunk search and
// the file parser, while pictures and sound made in memory are encoded, parsed, decoded and
// compared. Chunk and MovieBytes let a test state sizes and frame counts that disagree with the
// bytes present. Decoded pictures may differ from their sources within a bound, but decoded audio
// must equal the samples that the encoder reports in QevEncodedMovie.
std::vector<uint8_t> Chunk(uint32_t size, const char* tag, uint8_t byte7, size_t occupied) {
  // Bytes not set below keep 0xEE, including byte 6 right after the two tag letters, so the search
  // has to find a tag with a nonzero byte behind it. `occupied` must be at least 8 for the header
  // writes to fit.
  std::vector<uint8_t> c(occupied, 0xEE);
  for (int i = 0; i < 4; ++i) c[i] = uint8_t(size >> (8 * i));
  c[4] = uint8_t(tag[0]);
  c[5] = uint8_t(tag[1]);
  c[7] = byte7;
  return c;
}

TEST(QevFileFormat, HeaderRates) {
  QevHeader h;
  EXPECT_FLOAT_EQ(h.FrameRate(), 15.0f);
  // 1000 / 15 is 66.7 ms, cut down to 66 rather than rounded.
  EXPECT_EQ(h.TimerPeriod(), 66);
  h.duration = 13;
  // Durations count 1/200 s: 200 / 13 is 15.38 frames per second, and 13 * 5 ms is the 65 ms
  // period.
  EXPECT_NEAR(h.FrameRate(), 15.38f, 0.01f);
  EXPECT_EQ(h.TimerPeriod(), 65);
  h.duration = 8;
  EXPECT_FLOAT_EQ(h.FrameRate(), 25.0f);
}

TEST(QevFileFormat, ChunkSearch) {
  std::vector<uint8_t> body;
  auto add = [&](const std::vector<uint8_t>& c) { body.insert(body.end(), c.begin(), c.end()); };
  add(Chunk(13, "XY", 3, 16));  // size 13 occupies 16: payload 5 whatever byte 7 holds
  add(Chunk(12, "AA", 2, 12));  // size a multiple of 4: byte 7's low bits count
  add(Chunk(16, "IX", 0, 16));
  QevChunk c;
  ASSERT_TRUE(QevFindChunk(body.data(), uint32_t(body.size()), "XY", c));
  EXPECT_EQ(c.length, 5u);
  EXPECT_EQ(c.payload, body.data() + 8);
  ASSERT_TRUE(QevFindChunk(body.data(), uint32_t(body.size()), "AA", c));
  // 12 less the 8-byte header leaves 4 bytes, and the 2 in byte 7 shortens the payload to 2.
  EXPECT_EQ(c.length, 2u);
  ASSERT_TRUE(QevFindChunk(body.data(), uint32_t(body.size()), "IX", c));
  EXPECT_EQ(c.length, 8u);
  // The first two chunks occupy 16 + 12 = 28 bytes and the header takes 8 more. Stepping by the
  // stated size 13 instead of 16 would miss this chunk.
  EXPECT_EQ(c.payload, body.data() + 36);
  EXPECT_FALSE(QevFindChunk(body.data(), uint32_t(body.size()), "BB", c));
  // A chunk that claims more than the body, or less than its header, ends the search.
  auto longer = Chunk(40, "IX", 0, 16);
  EXPECT_FALSE(QevFindChunk(longer.data(), 16, "IX", c));
  auto tiny = Chunk(4, "IX", 0, 8);
  EXPECT_FALSE(QevFindChunk(tiny.data(), 8, "IX", c));
  // Five bytes cannot hold a chunk header, so the search must stop before reading one.
  EXPECT_FALSE(QevFindChunk(body.data(), 5, "XY", c));
}

// The announced frame count is independent of how many bodies follow the 64-byte header, which is
// how the tests get missing frames and early ends.
std::vector<uint8_t> MovieBytes(uint16_t frames, const std::vector<std::vector<uint8_t>>& bodies) {
  std::vector<uint8_t> f(64, 0);
  QevHeader h;
  h.width = 8;
  h.height = 8;
  h.frameCount = frames;
  QevWriteHeader(h, f.data());
  for (const auto& b : bodies) f.insert(f.end(), b.begin(), b.end());
  return f;
}

TEST(QevFileFormat, FrameListAndDamage) {
  const auto frame = QevWriteFrame({{{'I', 'X'}, {1, 2, 3}}});
  // The 4-byte frame size, then a chunk of 8 header and 3 payload bytes padded from 11 to 12.
  EXPECT_EQ(frame.size(), 4u + 12u);
  QevFile f;
  std::string error;
  ASSERT_TRUE(f.Parse(MovieBytes(2, {frame, frame}), error)) << error;
  EXPECT_EQ(f.Frames().size(), 2u);
  // An end word before the announced count ends the movie.
  ASSERT_TRUE(f.Parse(MovieBytes(3, {frame, {0, 0, 0, 0x55}}), error)) << error;
  EXPECT_EQ(f.Frames().size(), 1u);
  struct Bad { const char* name; std::vector<uint8_t> bytes; const char* reason; };
  auto truncated = MovieBytes(2, {frame, frame});
  truncated.pop_back();
  // Reasons are matched as parts of the message. Frames are numbered from zero there, so the
  // missing second frame is "frame 1 of 2".
  const Bad bad[] = {
      {"short header", std::vector<uint8_t>(63, 0), "shorter than the 64-byte header"},
      {"missing frame", MovieBytes(2, {frame}), "frame 1 of 2"},
      {"size 3", MovieBytes(1, {{3, 0, 0, 0}}), "invalid frame size 3"},
      {"truncated", truncated, "run past the end"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(f.Parse(b.bytes, error)) << b.name;
    EXPECT_NE(error.find(b.reason), std::string::npos) << b.name << ": " << error;
  }
}

// Test pictures: a gradient with a bright square that moves and a textured band.
std::vector<QevRgbPicture> Pictures(int w, int h, int count) {
  std::vector<QevRgbPicture> out;
  for (int n = 0; n < count; ++n) {
    QevRgbPicture p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t r = uint32_t(x * 255 / w), g = uint32_t(y * 255 / h), b = 96;
        // The square moves 3 pixels right per picture: columns 10 to 33 in picture 0, 25 to 48 in
        // picture 5.
        if (x >= 10 + 3 * n && x < 34 + 3 * n && y >= 12 && y < 30) r = 250, g = 220, b = 40;
        // The sine keeps blue between 28 and 228, so it cannot spill into the green bits when
        // packed.
        if (y > 40 && y < 52) b = uint32_t(128 + 100 * std::sin(x * 0.3));
        p[size_t(y) * w + x] = r << 16 | g << 8 | b;
      }
    out.push_back(std::move(p));
  }
  return out;
}

// Packs a 32-bit decoded pixel with QevPack555, so the 16-bit picture can be tested for equality
// instead of closeness.
uint16_t To555(uint32_t p) {
  const QevRgb c{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
  return QevPack555(c);
}
uint16_t To565(uint32_t p) {
  const QevRgb c{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
  return QevPack565(c);
}

TEST(QevMovie, MadeMovieDecodesToItsPicturesAndAudio) {
  const int w = 64, h = 64, count = 6;
  const auto pictures = Pictures(w, h, count);
  QevMovieSettings s;
  s.width = w;
  s.height = h;
  s.duration = 8;  // 25 frames per second
  s.quality = 90;
  // Shorter than the six pictures, so a second key frame falls at picture 4 and both key frames
  // and the frames between them are decoded.
  s.keyInterval = 4;
  s.channels = 1;
  s.sampleRate = 11025;
  std::vector<int16_t> pcm;
  for (int i = 0; i < 11025 * 2; ++i) pcm.push_back(int16_t(8000 * std::sin(i * 0.05)));
  QevEncodedMovie movie;
  std::string error;
  ASSERT_TRUE(QevEncodeMovie(s, pictures, pcm, movie, error)) << error;
  EXPECT_EQ(movie.periodFrames, 442u);  // 11025 / 25 = 441, made even for mono

  QevFile file;
  ASSERT_TRUE(file.Parse(movie.file, error)) << error;
  EXPECT_EQ(file.Header().frameCount, count);
  EXPECT_EQ(file.Header().audioFlag, 1);
  // Each mode has its own sequence over the same file, and all are stepped from frame 0 upwards,
  // since frames between key frames build on earlier ones.
  QevFrameSequence m555, m565, m32;
  ASSERT_TRUE(m555.Start(file, Mode555, error));
  ASSERT_TRUE(m565.Start(file, Mode565, error));
  ASSERT_TRUE(m32.Start(file, Mode32, error));
  for (int n = 0; n < count; ++n) {
    ASSERT_TRUE(m555.Decode(n, error)) << error;
    ASSERT_TRUE(m565.Decode(n, error)) << error;
    ASSERT_TRUE(m32.Decode(n, error)) << error;
    const auto* p32 = static_cast<const uint32_t*>(m32.Picture());
    const auto* p555 = static_cast<const uint16_t*>(m555.Picture());
    const auto* p565 = static_cast<const uint16_t*>(m565.Picture());
    int maxError = 0;
    double sum = 0;
    for (int i = 0; i < w * h; ++i) {
      // The same colours in every mode, only packed differently.
      ASSERT_EQ(p555[i], To555(p32[i])) << n << " " << i;
      ASSERT_EQ(p565[i], To565(p32[i])) << n << " " << i;
      // Shifts 0, 8 and 16 compare blue, green and red; the top byte is left out.
      for (int sh = 0; sh < 24; sh += 8) {
        const int e = std::abs(int((p32[i] >> sh) & 255) - int((pictures[n][i] >> sh) & 255));
        maxError = std::max(maxError, e);
        sum += e;
      }
    }
    EXPECT_LE(maxError, 48) << "frame " << n;
    // The sum covers three components per pixel, so this bounds the mean error per component,
    // while maxError catches a single bad spot.
    EXPECT_LT(sum / (3.0 * w * h), 3.0) << "frame " << n;
  }

  QevAudio audio;
  ASSERT_TRUE(QevDecodeAudio(file, audio, error)) << error;
  EXPECT_EQ(audio.channels, 1);
  EXPECT_EQ(audio.sampleRate, 11025u);
  EXPECT_EQ(audio.periodFrames, 442u);
  // 37 periods of 442 make 16354 samples, fewer than the 22050 in pcm, so movie.audio is the
  // reference below and not pcm.
  EXPECT_EQ(audio.samples.size(), size_t(count + 31) * 442);
  EXPECT_EQ(audio.samples, movie.audio);
}

TEST(QevMovie, StereoAudioAndSilentFrames) {
  const auto pictures = Pictures(16, 16, 3);
  QevMovieSettings s;
  s.width = s.height = 16;
  s.channels = 2;
  s.sampleRate = 22050;  // 15 frames per second: 1470 sample frames per period
  std::vector<int16_t> pcm;
  // Odd samples are negated, so left and right run nearly opposite and mixed-up channels could not
  // match by chance.
  for (int i = 0; i < 30000; ++i) pcm.push_back(int16_t((i % 2 ? -1 : 1) * 5000 * std::sin(i * 0.01)));
  QevEncodedMovie movie;
  std::string error;
  ASSERT_TRUE(QevEncodeMovie(s, pictures, pcm, movie, error)) << error;
  QevFile file;
  ASSERT_TRUE(file.Parse(movie.file, error)) << error;
  QevAudio audio;
  ASSERT_TRUE(QevDecodeAudio(file, audio, error));
  EXPECT_EQ(audio.channels, 2);
  EXPECT_EQ(audio.periodFrames, 1470u);
  EXPECT_EQ(audio.samples, movie.audio);

  // A movie without audio chunks has no audio; a damaged audio header is reported.
  s.channels = 0;
  ASSERT_TRUE(QevEncodeMovie(s, pictures, {}, movie, error));
  ASSERT_TRUE(file.Parse(movie.file, error));
  ASSERT_TRUE(QevDecodeAudio(file, audio, error));
  // `audio` still held the stereo result, so this also shows that decoding resets it. Having no
  // audio counts as success.
  EXPECT_EQ(audio.channels, 0);

  s.channels = 1;
  ASSERT_TRUE(QevEncodeMovie(s, pictures, pcm, movie, error));
  auto damaged = movie.file;
  const auto at = std::search(damaged.begin(), damaged.end(), "ZIRK_YRD", "ZIRK_YRD" + 8);
  ASSERT_NE(at, damaged.end());
  at[11] = '9';
  // Parsing still succeeds, because the changed byte lies inside the audio data and is only
  // examined when the audio is decoded.
  ASSERT_TRUE(file.Parse(damaged, error));
  EXPECT_FALSE(QevDecodeAudio(file, audio, error));
  EXPECT_NE(error.find("Invalid YRD file version."), std::string::npos) << error;
}

TEST(QevMovie, WriterRefusesWhatCannotBeAMovie) {
  QevMovieSettings s;
  s.width = 12;
  s.height = 8;
  QevEncodedMovie movie;
  std::string error;
  // 12 * 8 is 96, so the pixel count is right and the width is what gets refused.
  EXPECT_FALSE(QevEncodeMovie(s, {QevRgbPicture(96)}, {}, movie, error));
  s.width = 16;
  // A width of 16 needs 128 pixels, so now the picture is at fault and the error names it by
  // index.
  EXPECT_FALSE(QevEncodeMovie(s, {QevRgbPicture(96)}, {}, movie, error));
  EXPECT_NE(error.find("picture 0"), std::string::npos);
  s.quality = 0;
  EXPECT_FALSE(QevEncodeMovie(s, {QevRgbPicture(128)}, {}, movie, error));
}

}  // namespace
