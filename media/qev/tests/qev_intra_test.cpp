// Intra blocks: quantiser tables, the coefficient code, the inverse DCT's
// pass order, and the colour conversion with its packings.
#include "media/qev/qev_intra.h"
#include "media/qev/qev_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Packs nibbles low first, two per byte.
std::vector<uint8_t> Nibbles(const std::vector<int>& n) {
  std::vector<uint8_t> b((n.size() + 1) / 2, 0);
  for (size_t i = 0; i < n.size(); ++i) b[i / 2] |= uint8_t(n[i] << (4 * (i & 1)));
  return b;
}

TEST(QevTables, FixedValues) {
  const QevSharedTables& t = QevInitSharedTables();
  EXPECT_EQ(t.aan[0], 16384);
  EXPECT_EQ(t.aan[1], 22725);
  EXPECT_EQ(t.aan[9], 31521);
  EXPECT_EQ(t.aan[63], 1247);
  EXPECT_EQ(QevT1(-1), 0);
  EXPECT_EQ(QevT1(-2), -2);
  EXPECT_EQ(QevT1(10), 16);
  EXPECT_EQ(QevT2(-4), -1);
  EXPECT_EQ(QevT2(4), 1);
  EXPECT_EQ(&QevInitSharedTables(), &t);  // built once
}

TEST(QevIntra, QualityToQuantisers) {
  const QevSharedTables& t = QevInitSharedTables();
  QevQuantTables q;
  QevSetQuality(q, 50);  // the example tables unchanged
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(q.scaled[0][i], (t.luminance[i] * t.aan[i]) >> 13);
    EXPECT_EQ(q.scaled[1][i], (t.chrominance[i] * t.aan[i]) >> 13);
  }
  QevSetQuality(q, 100);  // every quantiser at the lower limit 8
  EXPECT_EQ(q.scaled[0][0], 16);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(q.scaled[1][i], (8 * t.aan[i]) >> 13);
  QevSetQuality(q, 25);  // twice the table, limited to 255
  EXPECT_EQ(q.scaled[0][0], (32 * t.aan[0]) >> 13);
  EXPECT_EQ(q.scaled[0][7], (122 * t.aan[7]) >> 13);
  EXPECT_EQ(q.scaled[1][63], (198 * t.aan[63]) >> 13);
  QevSetQuality(q, 10);
  EXPECT_EQ(q.scaled[1][63], (255 * t.aan[63]) >> 13);
  // Quality 0 or below has no scale of its own: it counts as 1.
  QevQuantTables one;
  QevSetQuality(one, 1);
  for (int bad : {0, -5, INT32_MIN}) {
    QevSetQuality(q, bad);
    EXPECT_EQ(std::vector<int32_t>(q.scaled[0], q.scaled[0] + 64),
              std::vector<int32_t>(one.scaled[0], one.scaled[0] + 64));
  }
  QevSetQuality(q, 1000);
  EXPECT_EQ(q.scaled[0][0], 16);
  // Zig-zag order of the dequantisation tables.
  EXPECT_EQ(q.dequant[0][2], q.scaled[0][8]);
  EXPECT_EQ(q.dequant[2][3], q.scaled[1][16]);
}

struct CodeCase {
  const char* name;
  std::vector<int> nibbles;
  std::vector<std::pair<int, int>> values;  // zig-zag index, value (plane Y)
  size_t nibblesUsedByY;
};

TEST(QevIntra, CoefficientCommands) {
  const CodeCase cases[] = {
      {"dc only", {0, 5, 0}, {{0, 5}}, 3},
      {"dc -128", {8, 0, 0}, {{0, -128}}, 3},
      {"runs of +-1", {0, 1, 2, 3, 4, 5, 6, 7, 0}, {{0, 1}, {2, 1}, {4, -1}, {7, 1}, {10, -1}, {14, 1}, {18, -1}}, 9},
      {"five and one zeros", {0, 1, 1, 14, 2, 0}, {{0, 1}, {8, 1}}, 6},
      // s = 1, m = 3: 2 zeros then five two-bit values from three nibbles.
      {"command 8", {0, 1, 8, 0x7, 0b0001, 0b1011, 0b0100, 0}, {{0, 1}, {3, 1}, {4, 2}, {5, -2}, {6, -1}, {7, 2}}, 8},
      {"command 9", {0, 1, 9, 0x1, 7, 8, 0}, {{0, 1}, {2, 8}, {3, -8}}, 7},
      {"commands 10 to 13", {0, 1, 10, 0b1101, 11, 0, 12, 15, 1, 13, 2, 3, 4, 0},
       {{0, 1}, {1, -1}, {2, 2}, {3, 1}, {4, -1}, {5, 2}, {6, 3}, {7, 4}, {8, 5}}, 14},
      {"literal", {0, 1, 15, 0xF, 0xE, 15, 0, 0, 0}, {{0, 1}, {1, -2}, {2, 0}}, 9},
  };
  QevQuantTables q;
  QevSetQuality(q, 100);
  const QevSharedTables& t = QevInitSharedTables();
  for (const CodeCase& c : cases) {
    std::vector<int> all = c.nibbles;
    for (int i = 0; i < 6; ++i) all.push_back(0);  // Cb, Cr: DC 0, then the end
    const auto bytes = Nibbles(all);
    QevNibbleReader r;
    r.Start(bytes.data(), bytes.size());
    QevIntraPlanes p;
    QevDecodeCoefficients(r, q, p);
    std::vector<int32_t> expected(64, 0);
    uint32_t mask = 0;
    for (auto [k, v] : c.values) {
      expected[t.zigzag[k]] = v * q.dequant[0][k];
      mask |= t.maskBits[k];
    }
    EXPECT_EQ(std::vector<int32_t>(p.plane[0], p.plane[0] + 64), expected) << c.name;
    EXPECT_EQ(p.mask[0], mask) << c.name;
    EXPECT_EQ(r.Position(), c.nibblesUsedByY + 6) << c.name;
  }
}

TEST(QevIntra, PlaneEndsAtPosition63WithoutEndCommand) {
  // DC, then 62 zeros by twelve "5 zeros" and two "1 zero", then +1 at 63.
  std::vector<int> n = {0, 1};
  for (int i = 0; i < 12; ++i) n.push_back(1);
  n.push_back(14);
  n.push_back(2);  // one zero, then +1 at position 63
  // The next nibbles are the Cb plane's literal at once.
  for (int v : {0, 3, 0, 0, 4, 0}) n.push_back(v);
  const auto bytes = Nibbles(n);
  QevQuantTables q;
  QevSetQuality(q, 100);
  QevNibbleReader r;
  r.Start(bytes.data(), bytes.size());
  QevIntraPlanes p;
  QevDecodeCoefficients(r, q, p);
  EXPECT_EQ(p.plane[0][63], q.dequant[0][63]);
  EXPECT_EQ(p.plane[1][0], 3 * q.dequant[1][0]);
  EXPECT_EQ(p.plane[2][0], 4 * q.dequant[2][0]);
}

TEST(QevIntra, DamagedCoefficientsAreReported) {
  QevQuantTables q;
  QevSetQuality(q, 100);
  struct Bad { const char* name; std::vector<int> n; };
  std::vector<int> past = {0, 1};
  for (int i = 0; i < 13; ++i) past.push_back(1);  // 65 zeros
  past.push_back(2);
  const Bad cases[] = {{"ends early", {0, 5, 2}}, {"past 63", past}, {"empty", {}}};
  for (const Bad& c : cases) {
    const auto bytes = Nibbles(c.n);
    QevNibbleReader r;
    r.Start(bytes.data(), bytes.size());
    QevIntraPlanes p;
    EXPECT_THROW(QevDecodeCoefficients(r, q, p), QevFrameError) << c.name;
  }
}

// The one-dimensional transform written out plainly, for the pass-order test.
void Reference1d(int64_t* v) {
  const int64_t t10 = v[0] + v[4], t11 = v[0] - v[4], t13 = v[2] + v[6];
  const int64_t t12 = ((v[2] - v[6]) * 3 >> 1) - t13;
  const int64_t e0 = t10 + t13, e3 = t10 - t13, e1 = t11 + t12, e2 = t11 - t12;
  const int64_t z13 = v[5] + v[3], z10 = v[5] - v[3], z11 = v[1] + v[7], z12 = v[1] - v[7];
  const int64_t t7 = z11 + z13, r11 = (z11 - z13) * 3 >> 1, z5 = (z10 + z12) * 30;
  const int64_t r10 = (17 * z12 - z5) >> 4, r12 = (z5 - 40 * z10) >> 4;
  const int64_t t6 = r12 - t7, t5 = r11 - t6, t4 = r10 + t5;
  const int64_t out[8] = {e0 + t7, e1 + t6, e2 + t5, e3 - t4, e3 + t4, e2 - t5, e1 - t6, e0 - t7};
  for (int i = 0; i < 8; ++i) v[i] = out[i];
}

std::vector<int32_t> Reference2d(const int32_t* in, bool rowsFirst) {
  int64_t m[64];
  for (int i = 0; i < 64; ++i) m[i] = in[i];
  auto rows = [&] {
    for (int r = 0; r < 8; ++r) Reference1d(m + 8 * r);
  };
  auto columns = [&] {
    for (int c = 0; c < 8; ++c) {
      int64_t v[8];
      for (int i = 0; i < 8; ++i) v[i] = m[c + 8 * i];
      Reference1d(v);
      for (int i = 0; i < 8; ++i) m[c + 8 * i] = v[i];
    }
  };
  if (rowsFirst) rows(), columns();
  else columns(), rows();
  return std::vector<int32_t>(m, m + 64);
}

TEST(QevIntra, InverseDctDcFillAndPassOrder) {
  int32_t plane[64] = {80};
  QevInverseDct(plane, 0x101);
  for (int v : plane) EXPECT_EQ(v, 80);

  // The order of the passes follows the mask's rows and columns read as
  // signed bytes; the two orders round differently.
  struct Case { std::vector<std::pair<int, int>> at; bool rowsFirst; };
  const Case cases[] = {
      {{{1, 1000}, {8, -700}, {9, 333}}, false},         // R = C = 0x03
      {{{1, 1000}, {2, -700}, {9, 333}}, true},          // R = 0x03 < C = 0x06
      {{{1, 1000}, {56, -701}, {9, 333}}, true},         // R = 0x83 is negative
      {{{0, 50}, {7, 1000}, {15, -555}, {8, 77}}, false},  // C = 0x81 negative
  };
  for (const Case& c : cases) {
    int32_t in[64] = {};
    uint32_t mask = 0;
    for (auto [pos, v] : c.at) {
      in[pos] = v;
      mask |= (1u << (8 + pos / 8)) | (1u << (pos % 8));
    }
    int32_t out[64];
    std::copy(in, in + 64, out);
    QevInverseDct(out, mask);
    EXPECT_EQ(std::vector<int32_t>(out, out + 64), Reference2d(in, c.rowsFirst)) << mask;
    EXPECT_NE(Reference2d(in, true), Reference2d(in, false)) << mask;
  }
}

TEST(QevIntra, ColourConversionAndPacking) {
  const QevRgb grey = QevConvertPixel(0, 0, 0);
  EXPECT_EQ(grey.r, 128);
  EXPECT_EQ(grey.g, 128);
  EXPECT_EQ(grey.b, 128);
  EXPECT_EQ(QevPack555(grey), 0x4210);
  EXPECT_EQ(QevPack565(grey), 0x8410);
  EXPECT_EQ(QevPack32(grey), 0x808080u);
  const QevRgb white{255, 255, 255};
  EXPECT_EQ(QevPack555(white), 0x7FDF);  // green 30 of 31
  EXPECT_EQ(QevPack565(white), 0xFFDF);  // green 62 of 63
  EXPECT_EQ(QevPack32(white), 0xFFFFFFu);
  // Extreme values are limited, not wrapped.
  const QevRgb hot = QevConvertPixel(1 << 28, -(1 << 28), 1 << 28);
  EXPECT_EQ(hot.r, 255);
  EXPECT_EQ(hot.b, 0);
  // Chroma: R gets T1(v), B gets Cb >> 3, G loses T1(v) / 2 and T2(u).
  const QevRgb c = QevConvertPixel(16 * 10, 16 * 9 + 8, 16 * 10);
  EXPECT_EQ(c.r, 10 + 128 + 16);
  EXPECT_EQ(c.g, 10 + 128 - 8 - 3);
  EXPECT_EQ(c.b, 10 + 128 + 19);
}

}  // namespace
