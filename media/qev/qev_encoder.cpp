// The movie writer: block decisions, forward DCT and quantisation, audio
// layout and the file.
#include "media/qev/qev_encoder.h"

#include "media/qev/qev_decoder.h"
#include "media/qev/qev_file.h"
#include "media/qev/qev_intra.h"
#include "media/qev/qev_payload_writer.h"
#include "media/qev/qev_tables.h"
#include "media/yrd/yrd_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Writes a movie file from RGB pictures and PCM sound. For each 8x8 block QevPictureEncoder
// quantises the pixels and works out what the decoder would show; in predicted frames it weighs
// that result against keeping the old block or copying a nearby one. It then decodes its own
// payload and holds the result as reference for the next picture, so pictures must be encoded in
// display order. QevEncodeMovie checks the settings, encodes the sound in one go, and deals it out
// among the frames.
struct BlockError {
  int64_t sum = 0;
  int max = 0;
  // Both measures must hold, so two errors can each fail against the other: max 10 with sum 100
  // against max 5 with sum 200. Here the caller moves on to its next choice.
  bool NoWorseThan(const BlockError& o) const { return max <= o.max && sum <= o.sum; }
};

void Accumulate(BlockError& e, uint32_t a, uint32_t b) {
  // Compares the three colour bytes and ignores the top one.
  for (int s = 0; s < 24; s += 8) {
    const int d = std::abs(int((a >> s) & 255) - int((b >> s) & 255));
    e.sum += d;
    e.max = std::max(e.max, d);
  }
}

// c(u) / 2 x cos((2x + 1) u pi / 16): the forward DCT as two matrix products.
struct DctBasis {
  // Indexed by frequency, then sample. Applied in both directions, a flat block of value 10 gives
  // 80 at frequency 0 and 0 elsewhere.
  double m[8][8];
  DctBasis() {
    const double pi = std::acos(-1.0);
    for (int u = 0; u < 8; ++u)
      for (int x = 0; x < 8; ++x)
        m[u][x] = (u ? 0.5 : 0.5 * std::sqrt(0.5)) * std::cos((2 * x + 1) * u * pi / 16.0);
  }
};

// Quantised coefficients (zig-zag order) of one 8x8 block of 0x00RRGGBB.
void QuantiseBlock(const uint32_t* src, size_t stride, const QevQuantTables& tables,
                   int32_t (&zigzag)[3][64]) {
  static const DctBasis basis;
  const QevSharedTables& t = QevInitSharedTables();
  double planes[3][64];
  for (int i = 0; i < 64; ++i) {
    const uint32_t p = src[(i >> 3) * stride + (i & 7)];
    const double r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    // The weights add up to 1, so a grey pixel has no colour difference. For (200, 100, 50), y is
    // 125 and the planes receive -2.5, -37.25 and 47.375.
    const double y = 0.3 * r + 0.6 * g + 0.1 * b;
    // The offsets centre the decoder's truncating shifts on the true values.
    planes[0][i] = y - 128.0 + 0.5;
    planes[1][i] = (b - y) / 2.0 + 0.25;
    planes[2][i] = (r - y) / 1.6 + 0.5;
  }
  for (int p = 0; p < 3; ++p) {
    // The horizontal pass finishes before the second loop starts, which lets that loop overwrite
    // planes[p] with its results.
    double rows[8][8];  // rows[y][v]: horizontal transform
    for (int y = 0; y < 8; ++y)
      for (int v = 0; v < 8; ++v) {
        double s = 0;
        for (int x = 0; x < 8; ++x) s += basis.m[v][x] * planes[p][y * 8 + x];
        rows[y][v] = s;
      }
    for (int u = 0; u < 8; ++u)
      for (int v = 0; v < 8; ++v) {
        double f = 0;
        for (int y = 0; y < 8; ++y) f += basis.m[u][y] * rows[y][v];
        const int natural = u * 8 + v;
        // The decoder's input is the coefficient times its AAN factor / 8192.
        const double x = f * t.aan[natural] / 8192.0;
        // Both colour planes share the second table. It is indexed by natural position, unlike
        // dequant, which goes by scan position.
        const double q = x / tables.scaled[p ? 1 : 0][natural];
        // Keeps levels in the signed byte range: 130.2 becomes 127. In the default rounding mode
        // ties go to the even number, so 2.5 becomes 2.
        planes[p][natural] = std::clamp(std::nearbyint(q), -128.0, 127.0);
      }
  }
  for (int p = 0; p < 3; ++p)
    for (int k = 0; k < 64; ++k) zigzag[p][k] = int32_t(planes[p][t.zigzag[k]]);
}

// What the decoder makes of the quantised block, as 0x00RRGGBB.
void ReconstructBlock(const int32_t (&zigzag)[3][64], const QevQuantTables& tables,
                      uint32_t (&out)[64]) {
  const QevSharedTables& t = QevInitSharedTables();
  QevIntraPlanes planes{};
  for (int p = 0; p < 3; ++p) {
    for (int k = 0; k < 64; ++k) {
      // Skipped entries stay zero from the initialisation above and add no mask bit. The first
      // coefficient is entered even when it is zero.
      if (k > 0 && zigzag[p][k] == 0) continue;
      planes.plane[p][t.zigzag[k]] = zigzag[p][k] * tables.dequant[p][k];
      planes.mask[p] |= t.maskBits[k];
    }
    QevInverseDct(planes.plane[p], planes.mask[p]);
  }
  for (int i = 0; i < 64; ++i)
    out[i] = QevPack32(QevConvertPixel(planes.plane[0][i], planes.plane[1][i], planes.plane[2][i]));
}

}  // namespace

// The reference starts out black, so a predicted picture encoded first would be compared with
// black.
QevPictureEncoder::QevPictureEncoder(int width, int height)
    : width_(width), height_(height), reconstruction_(size_t(width) * height, 0) {}

std::vector<uint8_t> QevPictureEncoder::EncodeKey(const QevRgbPicture& picture, int quality) {
  return Encode(picture, quality, true);
}

std::vector<uint8_t> QevPictureEncoder::EncodePredicted(const QevRgbPicture& picture,
                                                        int quality) {
  return Encode(picture, quality, false);
}

std::vector<uint8_t> QevPictureEncoder::Encode(const QevRgbPicture& picture, int quality,
                                               bool key) {
  const QevSharedTables& t = QevInitSharedTables();
  QevQuantTables tables;
  QevSetQuality(tables, quality);
  QevPayloadWriter w;
  const std::vector<uint32_t>& prev = reconstruction_;
  const int64_t total = int64_t(width_) * height_;
  constexpr int kSpiralSearch = 144;  // vectors -5..6 around the block
  for (int by = 0; by < height_; by += 8) {
    for (int bx = 0; bx < width_; bx += 8) {
      const int64_t at = int64_t(by) * width_ + bx;
      int32_t coefficients[3][64];
      // Done even for blocks that end up copied, because the intra error is the yardstick for the
      // other choices.
      QuantiseBlock(picture.data() + at, size_t(width_), tables, coefficients);
      uint32_t intra[64];
      ReconstructBlock(coefficients, tables, intra);
      BlockError intraError;
      for (int i = 0; i < 64; ++i)
        Accumulate(intraError, intra[i], picture[at + (i >> 3) * width_ + (i & 7)]);
      if (key) {
        // In a key frame 110 means intra; in a predicted frame the same three bits mean keep.
        w.Bits(0b110, 3);
        w.IntraCoefficients(coefficients);
        continue;
      }
      auto errorFrom = [&](int64_t source) {
        BlockError e;
        for (int i = 0; i < 64; ++i)
          Accumulate(e, prev[source + (i >> 3) * width_ + (i & 7)],
                     picture[at + (i >> 3) * width_ + (i & 7)]);
        return e;
      };
      // Tried first, as it costs three bits and no further data.
      const BlockError keep = errorFrom(at);
      if (keep.NoWorseThan(intraError)) {
        w.Bits(0b110, 3);
        continue;
      }
      int bestCode = -1;
      BlockError best;
      for (int code = 0; code < kSpiralSearch; ++code) {
        const QevVector v = t.spiralVectors[code];
        const int64_t source = at + int64_t(v.dy) * width_ + v.dx;
        // Same limit as QevCopyPiece sets for an 8x8 piece. It is linear, so a source may run over
        // a row's edge but not out of the picture.
        if (source < 0 || source + 7 * int64_t(width_) + 7 >= total) continue;
        const BlockError e = errorFrom(source);
        // The strict comparison leaves ties with the lower code. The sum alone decides here; the
        // largest single error counts only in the test after the loop.
        if (bestCode < 0 || e.sum < best.sum) bestCode = code, best = e;
      }
      if (bestCode >= 0 && best.NoWorseThan(intraError)) {
        w.Bits(0b00, 2);
        w.SpiralCode(uint32_t(bestCode));
        continue;
      }
      w.Bits(0b011, 3);
      w.IntraCoefficients(coefficients);
    }
  }
  // The sign tells the decoder the frame type, so quality must be above 0: a key frame of quality
  // 0 would be read as predicted.
  std::vector<uint8_t> payload = w.Finish(key ? -quality : quality);
  auto decoder = QevDecoder_Create32(height_, width_);
  // A separate buffer is needed because a predicted frame reads the old reference while the new
  // picture is being written.
  std::vector<uint32_t> next(reconstruction_.size());
  QevDecoder_DecodeFrame(payload.data(), payload.size(), reconstruction_.data(), next.data(),
                         decoder.get());
  // Using the decoder's own output keeps both sides on the same reference, so coding errors are
  // not carried on unseen from picture to picture. It must wait until here, since prev refers to
  // this vector throughout the block loop.
  reconstruction_ = std::move(next);
  return payload;
}

// Returns false with a reason in error. The checks before the audio section leave movie untouched;
// a later failure can leave it partly filled.
bool QevEncodeMovie(const QevMovieSettings& s, const std::vector<QevRgbPicture>& pictures,
                    const std::vector<int16_t>& pcm, QevEncodedMovie& movie, std::string& error) {
  char text[200];
  auto fail = [&](const char* reason) {
    error = reason;
    return false;
  };
  // 65528 is the largest multiple of 8 that fits the header's 16-bit size fields.
  if (s.width <= 0 || s.height <= 0 || s.width % 8 || s.height % 8 || s.width > 65528 ||
      s.height > 65528)
    return fail("width and height must be positive multiples of 8");
  if (pictures.empty() || pictures.size() > 65535) return fail("a movie has 1 to 65535 frames");
  if (s.quality < 1 || s.quality > 100) return fail("quality must be 1 to 100");
  if (s.channels < 0 || s.channels > 2) return fail("audio has 1 or 2 channels");
  if (s.channels && (s.sampleRate == 0 || s.sampleRate > 192000))
    return fail("audio needs a sample rate of 1 to 192000 Hz");
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (pictures[i].size() != size_t(s.width) * s.height) {
      std::snprintf(text, sizeof text, "picture %zu is not %dx%d", i, s.width, s.height);
      error = text;
      return false;
    }
  }
  const size_t n = pictures.size();
  QevHeader header;
  header.audioFlag = s.channels ? 1 : 0;
  header.width = uint16_t(s.width);
  header.height = uint16_t(s.height);
  header.frameCount = uint16_t(n);
  header.duration = s.duration;

  // Audio: 32 frame periods in frame 0, one in every later frame.
  std::vector<uint8_t> adpcm;
  size_t periodBytes = 0;
  movie.audio.clear();
  movie.periodFrames = 0;
  if (s.channels) {
    // Sample frames per picture, rounded to the nearest: 11025 Hz at 15 pictures a second gives
    // 735, which mono raises to 736 so that a period ends on a whole byte.
    uint32_t period = uint32_t(std::lround(double(s.sampleRate) / header.FrameRate()));
    if (s.channels == 1) period += period & 1;  // two samples per byte
    if (period == 0) return fail("the sample rate is too low for the frame rate");
    // A mono period of 736 takes 368 bytes; in stereo one byte holds a left and right pair, so 735
    // takes 735.
    periodBytes = s.channels == 1 ? period / 2 : period;
    // Frame 0 takes 32 periods and the other n - 1 take one each, which makes n + 31. Short input
    // is padded with silence and long input is cut.
    const size_t frames = (n + 31) * size_t(period);
    std::vector<int16_t> cut(frames * s.channels, 0);
    std::copy_n(pcm.begin(), std::min(pcm.size(), cut.size()), cut.begin());
    YrdEncoded yrd = EncodeYrd(cut, s.channels, s.sampleRate);
    adpcm = std::move(yrd.file);
    movie.audio = std::move(yrd.decoded);
    movie.periodFrames = period;
  }

  movie.file.assign(kQevHeaderSize, 0);
  QevWriteHeader(header, movie.file.data());
  QevPictureEncoder encoder(s.width, s.height);
  for (size_t i = 0; i < n; ++i) {
    // An interval of 12 makes frames 0, 12 and 24 key frames; 0 or less leaves frame 0 as the sole
    // one.
    const bool key = i == 0 || (s.keyInterval > 0 && i % size_t(s.keyInterval) == 0);
    std::vector<QevChunkData> chunks;
    chunks.push_back({{'I', 'X'}, key ? encoder.EncodeKey(pictures[i], s.quality)
                                      : encoder.EncodePredicted(pictures[i], s.quality)});
    if (s.channels) {
      QevChunkData audio{{'A', 'A'}, {}};
      if (i == 0) {
        // Frame 0 also carries the 32 bytes that precede the sound data.
        audio.payload.assign(adpcm.begin(), adpcm.begin() + 32 + 32 * periodBytes);
      } else {
        // Frame 1 starts at 32 + 32 x periodBytes, exactly where frame 0 stopped, and later frames
        // follow without gaps.
        const size_t from = 32 + (31 + i) * periodBytes;
        audio.payload.assign(adpcm.begin() + from, adpcm.begin() + from + periodBytes);
      }
      chunks.push_back(std::move(audio));
    }
    std::vector<uint8_t> frame = QevWriteFrame(chunks);
    // Tested before appending, so on failure movie.file ends with the last complete frame.
    if (frame.size() > 0xFFFFFF) return fail("a frame needs more than 16 MiB");
    movie.file.insert(movie.file.end(), frame.begin(), frame.end());
  }
  return true;
}
