// QevDecoder: contexts and the block-tree walk of key and predicted frames.
#include "media/qev/qev_decoder.h"

#include "media/qev/qev_copy.h"
#include "media/qev/qev_frame_streams.h"
#include "media/qev/qev_tables.h"

namespace {

using qev_detail::Le32;
using qev_detail::Streams;

// Rebuilds a picture from a payload by walking its 8x8 blocks in reading order. Command bits
// either split a block into smaller pieces or choose how to fill one: a copy from the previous
// picture, a copy from the output so far, or decoded coefficients. QevDecoder_DecodeFrame checks
// the header, sets the quantiser tables, opens the streams and runs FrameWalk for the pixel size.
// The streams advance as pieces are met, so the visiting order is part of the format. Tables and
// planes live in the decoder, so one decoder cannot handle two frames at once.
enum Piece { kHalfTop, kHalfLeft, kQuarter, kPiece4x2, kPiece2x4, kPiece2x2 };

template <typename Pixel>
class FrameWalk {
 public:
  FrameWalk(QevDecoder& d, Streams& s, QevNibbleReader& nibbles, const Pixel* previous,
            Pixel* output, bool key)
      : d_(d), s_(s), nibbles_(nibbles), prev_(previous), out_(output), key_(key),
        t_(QevInitSharedTables()), w_(d.width), h_(d.height) {}

  // Copies within the output rely on this order, since their source has to be written before it is
  // read.
  void Run() {
    for (y_ = 0; y_ < h_; y_ += 8)
      for (x_ = 0; x_ < w_; x_ += 8) key_ ? KeyBlock() : PredictedBlock();
  }

 private:
  int64_t Index(int64_t px, int64_t py) const { return py * w_ + px; }
  int64_t Here(int ox, int oy) const { return Index(x_ + ox, y_ + oy); }

  // The destination is the output in both cases; fromOutput selects the source. QevCopyPiece
  // throws when the source leaves the picture, which ends the frame.
  void Copy(bool fromOutput, int64_t source, int ox, int oy, int w, int h, int op) {
    QevCopyPiece<Pixel>(fromOutput ? out_ : prev_, out_, w_, h_, source, Here(ox, oy), w, h, op);
  }
  void Spiral(int ox, int oy, int w, int h) {
    // The vector is relative to the piece itself, whereas LongRange and Short measure from the
    // corner of the 8x8 block.
    const QevVector v = t_.spiralVectors[s_.Spiral()];
    Copy(false, Here(ox, oy) + Index(v.dx, v.dy), ox, oy, w, h, 0);
  }
  // The unchanged pixels still have to be copied, because the output does not start out as the
  // previous picture.
  void Keep(int ox, int oy, int w, int h) { Copy(false, Here(ox, oy), ox, oy, w, h, 0); }
  // A long-range copy; `op` < 0 for key frames (two bits and the word's bit 15).
  void LongRange(int ox, int oy, int w, int h, int op, uint32_t keyBits) {
    // The low 7 bits give the vertical distance, the next 8 the horizontal one. Word 0x8185 means
    // d7 = 5 and d8 = 3 with bit 15 set; in a predicted frame, an 8x8 block at (16, 8) then copies
    // from (13, 3) of the output.
    const uint32_t word = s_.Word();
    const int32_t d7 = word & 0x7F, d8 = (word >> 7) & 0xFF;
    const bool outputBit = key_ || (word & 0x8000);
    // Key frames have no choice of picture, so bit 15 serves as the lowest bit of the transform:
    // keyBits 2 with the bit set gives 5, a clockwise rotation.
    if (key_) op = int(keyBits * 2 + (word >> 15));
    const int64_t sx = QevColumnWrap(x_ - d8, w_);
    int64_t sy;
    // The bias sets the reach: rows y + 64 down to y - 63 in the previous picture, y to y - 127
    // for a whole block from the output, and y + 4 to y - 123 for smaller pieces.
    if (!outputBit) sy = int64_t(y_) + 64 - d7;
    else if (w == 8 && h == 8) sy = int64_t(y_) - d7;
    else sy = int64_t(y_) + 4 - d7;
    Copy(outputBit, Index(sx, sy), ox, oy, w, h, op);
  }
  void Short(int ox, int oy, int w, int h) {
    // The low 12 bits index a vector table, bits 12 to 14 hold the transform, and bit 15 picks
    // both table and picture. In a predicted frame 0x5003 uses entry 3 of nearVectors with
    // transform 5.
    const uint32_t word = s_.Word();
    const bool outputBit = key_ || (word & 0x8000);
    const QevVector v = outputBit ? t_.currentVectors[word & 0xFFF] : t_.nearVectors[word & 0xFFF];
    Copy(outputBit, Index(int64_t(x_) + v.dx, int64_t(y_) + v.dy), ox, oy, w, h,
         int((word >> 12) & 7));
  }
  void Intra() {
    // The planes are scratch space shared by all blocks, so they must be put into the picture
    // before the next intra block is decoded.
    QevDecodeIntraPlanes(nibbles_, d_.tables, d_.planes);
    Pixel* at = out_ + Here(0, 0);
    if constexpr (sizeof(Pixel) == 4) {
      QevPutBlock32(d_.planes, at, size_t(w_));
    } else if (d_.outputMode == Mode555) {
      QevPutBlock555(d_.planes, at, size_t(w_));
    } else {
      QevPutBlock565(d_.planes, at, size_t(w_));
    }
  }

  // Both arrays are indexed by the enum's value, so reordering Piece would change the sizes.
  static void Size(Piece p, int& w, int& h) {
    static constexpr int kW[] = {8, 4, 4, 4, 2, 2}, kH[] = {4, 8, 4, 2, 4, 2};
    w = kW[p];
    h = kH[p];
  }

  // The two quarters of a half, in order.
  void HalfChildren(Piece p, int ox, int oy) {
    if (p == kHalfTop) {
      PieceCode(kQuarter, ox, oy);
      PieceCode(kQuarter, ox + 4, oy);
    } else {
      PieceCode(kQuarter, ox, oy);
      PieceCode(kQuarter, ox, oy + 4);
    }
  }
  // Callers pass their 2-bit code less one, after handling code 0 themselves, so how is 0, 1 or 2.
  void QuarterSplit(uint32_t how, int ox, int oy) {
    if (how == 0) {  // 4x2 upper, lower
      PieceCode(kPiece4x2, ox, oy);
      PieceCode(kPiece4x2, ox, oy + 2);
    } else if (how == 1) {  // 2x4 left, right
      PieceCode(kPiece2x4, ox, oy);
      PieceCode(kPiece2x4, ox + 2, oy);
    } else {
      PieceCode(kPiece2x2, ox, oy);
      PieceCode(kPiece2x2, ox + 2, oy);
      PieceCode(kPiece2x2, ox, oy + 2);
      PieceCode(kPiece2x2, ox + 2, oy + 2);
    }
  }
  void SmallChildren(Piece p, int ox, int oy) {
    PieceCode(kPiece2x2, ox, oy);
    if (p == kPiece4x2) PieceCode(kPiece2x2, ox + 2, oy);
    else PieceCode(kPiece2x2, ox, oy + 2);
  }

  // The recursion ends because a split yields smaller pieces and a 2x2 piece does not split. A
  // child finishes with its whole subtree before its sibling reads a bit.
  void PieceCode(Piece p, int ox, int oy) { key_ ? KeyPiece(p, ox, oy) : PredictedPiece(p, ox, oy); }

  // The 8x8 block as two halves (top and bottom, or left and right), or as
  // four quarters in reading order.
  void BlockHalves(Piece half) {
    PieceCode(half, 0, 0);
    if (half == kHalfTop)
      PieceCode(half, 0, 4);
    else
      PieceCode(half, 4, 0);
  }
  void BlockQuarters() {
    for (int q = 0; q < 4; ++q) PieceCode(kQuarter, (q & 1) * 4, (q >> 1) * 4);
  }

  // Codes: 00 spiral, 010 long range plus 3 transform bits, 011 intra, 100 top and bottom halves,
  // 101 left and right halves, 110 keep, 1110 quarters.
  void PredictedBlock() {
    if (s_.Bit() == 0) {
      if (s_.Bit() == 0) return Spiral(0, 0, 8, 8);
      if (s_.Bit() == 0) return LongRange(0, 0, 8, 8, int(s_.Bits(3)), 0);
      return Intra();
    }
    const uint32_t b = s_.Bits(2);
    if (b == 0) return BlockHalves(kHalfTop);
    if (b == 1) return BlockHalves(kHalfLeft);
    if (b == 2) return Keep(0, 0, 8, 8);
    if (s_.Bit() == 0) return BlockQuarters();
    throw QevFrameError{"unused block code 1111 in a predicted frame"};
  }

  // Long-range copies stop at 4x4; the smaller pieces use Short instead. A 2x2 piece needs one bit
  // less to say keep, as it has no split to tell apart.
  void PredictedPiece(Piece p, int ox, int oy) {
    int w, h;
    Size(p, w, h);
    if (p == kHalfTop || p == kHalfLeft) {
      const uint32_t b = s_.Bits(2);
      if (b == 0) return Spiral(ox, oy, w, h);
      if (b == 1) return LongRange(ox, oy, w, h, int(s_.Bits(3)), 0);
      if (b == 2) return HalfChildren(p, ox, oy);
      return Keep(ox, oy, w, h);
    }
    if (p == kQuarter) {
      if (s_.Bit() == 0) {
        if (s_.Bit() == 0) return Spiral(ox, oy, 4, 4);
        return LongRange(ox, oy, 4, 4, int(s_.Bits(3)), 0);
      }
      const uint32_t b = s_.Bits(2);
      if (b == 0) return Keep(ox, oy, 4, 4);
      return QuarterSplit(b - 1, ox, oy);
    }
    if (s_.Bit() == 0) return Spiral(ox, oy, w, h);
    if (s_.Bit() == 0) return Short(ox, oy, w, h);
    if (p == kPiece2x2) return Keep(ox, oy, w, h);
    if (s_.Bit() == 0) return Keep(ox, oy, w, h);
    return SmallChildren(p, ox, oy);
  }

  // Codes: 00 and 01 halves, 10 quarters, 110 intra, 111 long range plus 2 transform bits. No path
  // from here reads the previous picture.
  void KeyBlock() {
    const uint32_t b = s_.Bits(2);
    if (b == 0) return BlockHalves(kHalfTop);
    if (b == 1) return BlockHalves(kHalfLeft);
    if (b == 2) return BlockQuarters();
    if (s_.Bit() == 0) return Intra();
    LongRange(0, 0, 8, 8, -1, s_.Bits(2));
  }

  void KeyPiece(Piece p, int ox, int oy) {
    int w, h;
    Size(p, w, h);
    if (p == kHalfTop || p == kHalfLeft) {
      if (s_.Bit() == 0) return HalfChildren(p, ox, oy);
      return LongRange(ox, oy, w, h, -1, s_.Bits(2));
    }
    if (p == kQuarter) {
      const uint32_t b = s_.Bits(2);
      if (b == 0) return LongRange(ox, oy, 4, 4, -1, s_.Bits(2));
      return QuarterSplit(b - 1, ox, oy);
    }
    // The order of the test matters: a 2x2 piece has no split flag, so it must not consume a bit.
    if (p == kPiece2x2 || s_.Bit() == 0) return Short(ox, oy, w, h);
    Short(ox, oy, 2, 2);
    if (p == kPiece4x2) Short(ox + 2, oy, 2, 2);
    else Short(ox, oy + 2, 2, 2);
  }

  QevDecoder& d_;
  Streams& s_;
  QevNibbleReader& nibbles_;
  const Pixel* prev_;
  Pixel* out_;
  bool key_;
  const QevSharedTables& t_;
  int32_t w_, h_;
  // Top-left corner of the current 8x8 block; piece offsets are added to it.
  int32_t x_ = 0, y_ = 0;
};

}  // namespace

// Height comes before width. Multiples of 8 let Run step in whole blocks without passing the
// picture's edge.
std::unique_ptr<QevDecoder> QevDecoder_Create(QevOutputMode mode, int32_t height, int32_t width) {
  QevInitSharedTables();
  if (width <= 0 || height <= 0 || width % 8 || height % 8) return nullptr;
  auto d = std::make_unique<QevDecoder>();
  d->width = width;
  d->height = height;
  d->outputMode = mode;
  d->bytesPerPixel = mode == Mode32 ? 4 : 2;
  return d;
}

std::unique_ptr<QevDecoder> QevDecoder_Create555(int32_t height, int32_t width) {
  return QevDecoder_Create(Mode555, height, width);
}
std::unique_ptr<QevDecoder> QevDecoder_Create565(int32_t height, int32_t width) {
  return QevDecoder_Create(Mode565, height, width);
}
std::unique_ptr<QevDecoder> QevDecoder_Create32(int32_t height, int32_t width) {
  return QevDecoder_Create(Mode32, height, width);
}

// Checks the length alone and leaves h untouched on failure. The fields are little-endian, and
// quality keeps its sign because that marks a key frame.
bool QevReadFrameHeader(const uint8_t* payload, size_t size, QevFrameHeader& h) {
  if (!payload || size < kQevFrameHeaderSize) return false;
  h.quality = static_cast<int32_t>(Le32(payload));
  h.commandOffset = Le32(payload + 4);
  h.wordOffset = Le32(payload + 8);
  h.spiralOffset = Le32(payload + 12);
  h.nibbleOffset = Le32(payload + 16);
  h.nibbleEnd = Le32(payload + 20);
  return true;
}

bool QevDecoder_DecodeFrame(const uint8_t* payload, size_t size, const void* previous,
                            void* output, QevDecoder* d) {
  if (!d) return false;
  d->error.clear();
  QevFrameHeader h;
  if (!QevReadFrameHeader(payload, size, h)) {
    d->error = "picture data shorter than its 24-byte header";
    return false;
  }
  // Testing the order first keeps the length subtraction below from wrapping. Equal offsets are
  // allowed and give an empty run of coefficients.
  if (h.nibbleOffset > h.nibbleEnd || h.nibbleEnd > size) {
    d->error = "coefficient bytes lie outside the picture data";
    return false;
  }
  // Quality 0 counts as a predicted frame.
  const bool key = h.quality < 0;
  if (!key && !previous) {
    d->error = "a predicted frame without a previous picture";
    return false;
  }
  if (!output) {
    d->error = "no output picture";
    return false;
  }
  // Negating INT32_MIN would overflow, so it becomes quality 0.
  const int32_t quality = key ? (h.quality == INT32_MIN ? 0 : -h.quality) : h.quality;
  // The tables must match this frame's quality before the walk, since Intra reads them.
  QevSetQuality(d->tables, quality);
  QevNibbleReader nibbles;
  nibbles.Start(payload + h.nibbleOffset, h.nibbleEnd - h.nibbleOffset);
  Streams s{payload, size, h.commandOffset, h.wordOffset, h.spiralOffset};
  try {
    if (d->bytesPerPixel == 4) {
      FrameWalk<uint32_t>(*d, s, nibbles, static_cast<const uint32_t*>(previous),
                          static_cast<uint32_t*>(output), key)
          .Run();
    } else {
      FrameWalk<uint16_t>(*d, s, nibbles, static_cast<const uint16_t*>(previous),
                          static_cast<uint16_t*>(output), key)
          .Run();
    }
  } catch (const QevFrameError& e) {
    d->error = e.reason;
    return false;
  }
  return true;
}
