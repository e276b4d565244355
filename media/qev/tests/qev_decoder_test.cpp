// The frame decoder: the worked 8x8 example in all three output modes, the
// block-tree codes of both frame kinds, copies with their transforms and
// vectors, and damaged payloads.
#include "media/qev/qev_copy.h"
#include "media/qev/qev_decoder.h"
#include "media/qev/qev_payload_writer.h"
#include "media/qev/qev_tables.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

namespace {

const std::vector<uint8_t> kWorkedExample = {
    0x9C, 0xFF, 0xFF, 0xFF, 0x18, 0, 0, 0, 0x1C, 0, 0, 0, 0x1C, 0, 0, 0,
    0x1C, 0,    0,    0,    0x21, 0, 0, 0, 0,    0, 0, 0xC0, 0x50, 0, 0, 0, 0};

TEST(QevDecoder, WorkedExampleInAllThreeModes) {
  auto d555 = QevDecoder_Create555(8, 8);
  auto d565 = QevDecoder_Create565(8, 8);
  auto d32 = QevDecoder_Create32(8, 8);
  ASSERT_TRUE(d555 && d565 && d32);
  std::vector<uint16_t> o555(64, 0xDEAD), o565(64, 0xDEAD);
  std::vector<uint32_t> o32(64, 0xDEADBEEF);
  const auto& p = kWorkedExample;
  // The previous picture is not read by a key frame.
  ASSERT_TRUE(QevDecoder_DecodeFrame(p.data(), p.size(), nullptr, o555.data(), d555.get()));
  ASSERT_TRUE(QevDecoder_DecodeFrame(p.data(), p.size(), nullptr, o565.data(), d565.get()));
  ASSERT_TRUE(QevDecoder_DecodeFrame(p.data(), p.size(), nullptr, o32.data(), d32.get()));
  EXPECT_EQ(o555, std::vector<uint16_t>(64, 0x4210));
  EXPECT_EQ(o565, std::vector<uint16_t>(64, 0x8430));
  EXPECT_EQ(o32, std::vector<uint32_t>(64, 0x00858585u));
}

TEST(QevDecoder, CreateRejectsSizesThatAreNotWholeBlocks) {
  EXPECT_EQ(QevDecoder_Create32(8, 12), nullptr);
  EXPECT_EQ(QevDecoder_Create32(0, 8), nullptr);
  EXPECT_EQ(QevDecoder_Create565(-8, 8), nullptr);
  auto d = QevDecoder_Create565(16, 24);  // height first
  ASSERT_TRUE(d);
  EXPECT_EQ(d->width, 24);
  EXPECT_EQ(d->height, 16);
  EXPECT_EQ(d->outputMode, Mode565);
}

TEST(QevVectors, TablesAndSpiral) {
  const QevSharedTables& t = QevInitSharedTables();
  EXPECT_EQ(t.nearVectors[2015].dx, 0);
  EXPECT_EQ(t.nearVectors[2015].dy, 0);
  EXPECT_EQ(t.currentVectors[831].dx, 0);
  EXPECT_EQ(t.currentVectors[831].dy, 0);
  EXPECT_EQ(t.currentVectors[4095].dy, -25);
  const int expected[16][2] = {{1, 0},  {0, 0},   {0, 1},  {1, 1},   {2, 1}, {2, 0},
                               {2, -1}, {1, -1},  {0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                               {-1, 2}, {0, 2},   {1, 2},  {2, 2}};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(t.spiralVectors[i].dx, expected[i][0]) << i;
    EXPECT_EQ(t.spiralVectors[i].dy, expected[i][1]) << i;
  }
  EXPECT_EQ(t.spiralVectors[4095].dx, 32);
  EXPECT_EQ(t.spiralVectors[4095].dy, 32);
  // Every vector of -31..32 once.
  std::vector<int> seen(64 * 64, 0);
  for (const QevVector& v : t.spiralVectors) ++seen[(v.dy + 31) * 64 + (v.dx + 31)];
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 4096);
  // Column wrap: x = 0, d8 = 200 reads column W - 72; wide frames work too.
  EXPECT_EQ(QevColumnWrap(0 - 200, 640), 640 - 72);
  EXPECT_EQ(QevColumnWrap(2000 - 10, 2048), 2000 + 118 - 2048);
  EXPECT_EQ(QevColumnWrap(1600 - 0, 1600), 128);
}

TEST(QevCopy, TransformsOnA2x2Piece) {
  // Source a b / c d at the top-left of a 4 x 2 picture.
  struct Case { int op; std::array<uint32_t, 4> out; };
  const Case cases[] = {{0, {'a', 'b', 'c', 'd'}}, {1, {'b', 'a', 'd', 'c'}},
                        {2, {'c', 'd', 'a', 'b'}}, {3, {'d', 'c', 'b', 'a'}},
                        {4, {'d', 'b', 'c', 'a'}}, {5, {'c', 'a', 'd', 'b'}},
                        {6, {'b', 'd', 'a', 'c'}}, {7, {'a', 'c', 'b', 'd'}}};
  for (const Case& c : cases) {
    std::vector<uint32_t> pic = {'a', 'b', 0, 0, 'c', 'd', 0, 0};
    QevCopyPiece<uint32_t>(pic.data(), pic.data(), 4, 2, 0, 2, 2, 2, c.op);
    EXPECT_EQ(pic[2], c.out[0]) << c.op;
    EXPECT_EQ(pic[3], c.out[1]) << c.op;
    EXPECT_EQ(pic[6], c.out[2]) << c.op;
    EXPECT_EQ(pic[7], c.out[3]) << c.op;
  }
}

TEST(QevCopy, TransposedAreaAndBounds) {
  // A 4 x 8 piece with op 7 reads 8 across and 4 down.
  std::vector<uint16_t> in(16 * 16);
  std::iota(in.begin(), in.end(), 0);
  std::vector<uint16_t> out(16 * 16, 0);
  QevCopyPiece<uint16_t>(in.data(), out.data(), 16, 16, 16 * 12 + 8, 0, 4, 8, 7);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[j * 16 + i], in[16 * 12 + 8 + i * 16 + j]);
  // Its last source pixel is row 15, column 15: one row lower is outside.
  EXPECT_THROW(QevCopyPiece<uint16_t>(in.data(), out.data(), 16, 16, 16 * 13 + 8, 0, 4, 8, 7),
               QevFrameError);
  EXPECT_THROW(QevCopyPiece<uint16_t>(in.data(), out.data(), 16, 16, -1, 0, 2, 2, 0),
               QevFrameError);
  // A run past the right edge continues on the next row (linear addressing).
  QevCopyPiece<uint16_t>(in.data(), out.data(), 16, 16, 15, 0, 2, 2, 0);
  EXPECT_EQ(out[0], 15);
  EXPECT_EQ(out[1], 16);
}

TEST(QevCopy, OverlappingCopyReadsTheOldPixels) {
  std::vector<uint32_t> pic(8 * 8);
  std::iota(pic.begin(), pic.end(), 100);
  const auto old = pic;
  // 4x4 from (1, 1) onto (2, 2) of the same picture.
  QevCopyPiece<uint32_t>(pic.data(), pic.data(), 8, 8, 9, 18, 4, 4, 0);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pic[(2 + j) * 8 + 2 + i], old[(1 + j) * 8 + 1 + i]);
}

// A 16 x 16 previous picture with distinct pixels.
std::vector<uint32_t> Ramp(int w, int h) {
  std::vector<uint32_t> p(size_t(w) * h);
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  return p;
}

uint32_t At(const std::vector<uint32_t>& p, int w, int x, int y) { return p[size_t(y) * w + x]; }

TEST(QevDecoder, PredictedKeepSpiralAndLongRange) {
  const int w = 16, h = 16;
  auto d = QevDecoder_Create32(h, w);
  const auto prev = Ramp(w, h);
  std::vector<uint32_t> out(w * h, 0);
  QevPayloadWriter pw;
  pw.Bits(0b110, 3);  // block (0,0): keep
  pw.Bits(0b00, 2);   // block (8,0): spiral code 1 = (0,0)
  pw.SpiralCode(1);
  pw.Bits(0b00, 2);   // block (0,8): spiral code 0 = (1,0)
  pw.SpiralCode(0);
  pw.Bits(0b010, 3);  // block (8,8): long range from the previous picture, op 1
  pw.Bits(1, 3);
  // d8 = 136: column 8 - 136 + 128 = 0; d7 = 72: row 8 + 64 - 72 = 0.
  pw.Word(uint16_t(136 << 7 | 72));
  const auto p = pw.Finish(100);
  ASSERT_TRUE(QevDecoder_DecodeFrame(p.data(), p.size(), prev.data(), out.data(), d.get()))
      << d->error;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(At(out, w, x, y), At(prev, w, x, y));
      EXPECT_EQ(At(out, w, 8 + x, y), At(prev, w, 8 + x, y));
      EXPECT_EQ(At(out, w, x, 8 + y), prev[(8 + y) * w + x + 1]);
      EXPECT_EQ(At(out, w, 8 + x, 8 + y), At(prev, w, 7 - x, y));  // mirrored
    }
}

TEST(QevDecoder, SpiralCodesPairUpInThreeByteGroups) {
  const int w = 8, h = 16;
  auto d = QevDecoder_Create32(h, w);
  const auto prev = Ramp(w, h);
  std::vector<uint32_t> out(w * h, 0);
  QevPayloadWriter pw;
  pw.Bits(0b00, 2);
  pw.SpiralCode(4);  // (2, 1)
  pw.Bits(0b00, 2);
  pw.SpiralCode(7);  // (1, -1)
  auto p = pw.Finish(0);  // quality 0: a predicted frame; its scale counts as 1
  ASSERT_TRUE(QevDecoder_DecodeFrame(p.data(), p.size(), prev.data(), out.data(), d.get()));
  EXPECT_EQ(At(out, w, 0, 0), prev[1 * w + 2]);
  EXPECT_EQ(At(out, w, 0, 8), prev[7 * w + 1]);
  // Both codes came from one group: low 12 bits, then high 12 bits.
  QevFrameHeader fh;
  ASSERT_TRUE(QevReadFrameHeader(p.data(), p.size(), fh));
  EXPECT_EQ(fh.nibbleOffset - fh.spiralOffset, 3u);
  EXPECT_EQ(p[fh.spiralOffset], 4);
  EXPECT_EQ(p[fh.spiralOffset + 1], 0x70);
}

TEST(QevDecoder, KeyFrameSubPiecesAndShortCopies) {
  // Block (0,0) intra grey; block (8,0) split into quarters, each into 2x2
  // pieces that copy the block's own top-left of the output with ops.
  const int w = 16, h = 8;
  auto d = QevDecoder_Create565(h, w);
  std::vector<uint16_t> out(w * h, 0x1234);
  QevPayloadWriter pw;
  pw.Bits(0b110, 3);
  int32_t coefficients[3][64] = {};
  coefficients[0][0] = 10;
  pw.IntraCoefficients(coefficients);
  pw.Bits(0b10, 2);  // four quarters
  for (int q = 0; q < 4; ++q) {
    pw.Bits(0b11, 2);  // four 2x2 pieces
    for (int s = 0; s < 4; ++s) {
      // Current table: dx = 63 - c % 128, dy = 6 - c / 128. Source (0, 0)
      // relative to block x = 8 is dx = -8, dy = 0: c = 6 * 128 + 71.
      pw.Word(uint16_t(3 << 12 | (6 * 128 + 71)));
    }
  }
  const auto p = pw.Finish(-90);
  ASSERT_TRUE(QevDecoder_DecodeFrame(p.data(), p.size(), nullptr, out.data(), d.get()))
      << d->error;
  const uint16_t v = out[0];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(out[y * w + x], v) << x << "," << y;
}

TEST(QevDecoder, DamagedPayloadsStopTheFrame) {
  auto d = QevDecoder_Create32(8, 8);
  std::vector<uint32_t> prev(64, 1), out(64, 0);
  struct Case { const char* name; std::vector<uint8_t> payload; };
  std::vector<Case> cases;
  cases.push_back({"short header", std::vector<uint8_t>(kWorkedExample.begin(), kWorkedExample.begin() + 20)});
  auto cut = kWorkedExample;
  cut.resize(31);  // nibble end now past the payload
  cases.push_back({"nibble end outside", cut});
  auto noCommands = kWorkedExample;
  noCommands[4] = 31;  // the first command word would need bytes 31 to 34
  cases.push_back({"commands past the end", noCommands});
  auto fewNibbles = kWorkedExample;
  fewNibbles[20] = 0x1F;  // coefficient bytes end after 3 of 5
  cases.push_back({"coefficients cut", fewNibbles});
  {
    QevPayloadWriter pw;
    pw.Bits(0b1111, 4);
    cases.push_back({"unused code 1111", pw.Finish(5)});
  }
  {
    QevPayloadWriter pw;
    pw.Bits(0b00, 2);  // spiral copy without a spiral code
    cases.push_back({"no spiral code", pw.Finish(5)});
  }
  {
    QevPayloadWriter pw;
    pw.Bits(0b00, 2);
    pw.SpiralCode(4095);  // (32, 32): far below an 8 x 8 picture
    cases.push_back({"spiral source outside", pw.Finish(5)});
  }
  {
    QevPayloadWriter pw;
    pw.Bits(0b111, 3);  // key long range without its word
    pw.Bits(0, 2);
    cases.push_back({"no copy word", pw.Finish(-5)});
  }
  {
    QevPayloadWriter pw;
    pw.Bits(0b111, 3);
    pw.Bits(0, 2);
    pw.Word(0);  // output picture, row y - 0, column 0 + 128 wrapped once: 120
    cases.push_back({"long range outside", pw.Finish(-5)});
  }
  for (const Case& c : cases) {
    EXPECT_FALSE(QevDecoder_DecodeFrame(c.payload.data(), c.payload.size(), prev.data(),
                                        out.data(), d.get()))
        << c.name;
    EXPECT_FALSE(d->error.empty()) << c.name;
  }
  EXPECT_FALSE(QevDecoder_DecodeFrame(kWorkedExample.data(), kWorkedExample.size(), nullptr,
                                      nullptr, d.get()));
}

TEST(QevDecoder, FramesWiderThan1031PixelsWrapTheirColumns) {
  // 1040 x 8: blocks 0..129. Every block is intra with its own DC, except
  // the last, a long-range copy with d8 = 0: column 1032 + 128 - 1040 = 120.
  const int w = 1040, h = 8;
  auto d = QevDecoder_Create32(h, w);
  QevPayloadWriter pw;
  for (int b = 0; b < w / 8 - 1; ++b) {
    pw.Bits(0b110, 3);
    int32_t c[3][64] = {};
    c[0][0] = b % 100 - 50;
    pw.IntraCoefficients(c);
  }
  pw.Bits(0b111, 3);
  pw.Bits(0, 2);
  pw.Word(0);  // op 0, d8 = 0, d7 = 0: the output picture's row 0
  const auto p = pw.Finish(-100);
  std::vector<uint32_t> out(w * h, 0);
  ASSERT_TRUE(QevDecoder_DecodeFrame(p.data(), p.size(), nullptr, out.data(), d.get())) << d->error;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(out[y * w + 1032 + x], out[y * w + 120 + x]);
  EXPECT_NE(out[1032], out[1024]);
}

TEST(QevDecoder, ContextsCreatedWhileOthersDecode) {
  // The shared tables are built once; creating contexts on other threads
  // never disturbs a decode in progress.
  const int w = 64, h = 64;
  QevPayloadWriter pw;
  for (int b = 0; b < 64; ++b) {
    pw.Bits(0b110, 3);
    int32_t c[3][64] = {};
    c[0][0] = b - 30;
    c[0][1] = 5;
    c[1][2] = -3;
    pw.IntraCoefficients(c);
  }
  const auto p = pw.Finish(-75);
  auto reference = QevDecoder_Create565(h, w);
  std::vector<uint16_t> expected(w * h);
  ASSERT_TRUE(QevDecoder_DecodeFrame(p.data(), p.size(), nullptr, expected.data(), reference.get()));
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        auto d = QevDecoder_Create565(h, w);
        std::vector<uint16_t> out(w * h);
        QevDecoder_DecodeFrame(p.data(), p.size(), nullptr, out.data(), d.get());
        mismatches[t] += out != expected;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
