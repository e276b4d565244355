// The trajectory file writer, checks and JSON description.
#include "resources/level/tests/tot_fixtures.h"
#include "resources/level/tools/tot_json.h"
#include "resources/level/trajectories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Builds trajectory files in memory and checks their bytes at fixed offsets, then sends them
// through the decoder, the JSON text and back to the writer. A round trip passes only if the
// rebuilt file equals the first byte for byte. Damaged files are reported by CheckTotBytes as a
// reason, with an empty string for a good file, while TotFromJson throws on a bad description. The
// tests work on local values and share no state.
TEST(TotFile, WriterAndReaderAgreeOnEveryField) {
  std::vector<uint8_t> bytes = MakeTot(kTotColourPath, {{1.5f, -2.0f, 3.0f}, {4.0f, 5.0f, 6.0f, 0.0f, 0.0f, 1.0f, 0.0f}},
                                       kTotVersionNew);
  ASSERT_EQ(bytes.size(), kTotPointsOffset + 2 * kTotPointSize);
  EXPECT_EQ(CheckTotBytes(bytes.data(), bytes.size()), "");
  EXPECT_EQ(TotReadInt(bytes.data(), kTotVersionOffset), 10000);
  EXPECT_EQ(TotReadInt(bytes.data(), kTotColourOffset), 0xFF00);
  EXPECT_EQ(TotReadInt(bytes.data(), kTotPointCountOffset), 2);
  EXPECT_EQ(bytes[26], 7);
  EXPECT_EQ(bytes[27], 9);
  // Position words start at 8, followed by a second vector that MakeTot sets to the position plus
  // 1, so word 12 of point 0 is -2 + 1 = -1. The orientation starts at word 16 with w first, which
  // puts qy in word 18.
  EXPECT_EQ(TotReadFloat(bytes.data(), TotPointWordOffset(1, 8)), 4.0f);
  EXPECT_EQ(TotReadFloat(bytes.data(), TotPointWordOffset(0, 12)), -1.0f);
  EXPECT_EQ(TotReadFloat(bytes.data(), TotPointWordOffset(1, 18)), 1.0f);
  // Little-endian on the disk whatever the host.
  EXPECT_EQ(bytes[kTotVersionOffset], 0x10);
  // 10000 is 0x2710, so the low byte 0x10 comes first and 0x27 second.
  EXPECT_EQ(bytes[kTotVersionOffset + 1], 0x27);

  TotDescription d = DecodeTotBytes(bytes.data(), bytes.size());
  EXPECT_EQ(BuildTotFile(d), bytes);
  EXPECT_EQ(BuildTotFile(TotFromJson(TotToJson(d))), bytes);
}

TEST(TotFile, PlayersSettingsAndUnreadHeaderBytesAreKept) {
  TotDescription d;
  d.player = {1, 2.5f, 3.0f, -4.0f};
  d.header[3] = 0x11;
  d.header[200] = 0x22;
  d.header[288] = 0x33;
  d.header[kTotColourOffset] = 0x44;  // a named field's byte: the field wins
  std::vector<uint8_t> bytes = BuildTotFile(d);
  // The four player values take 4 bytes each from 294, and the last ends at 310, the length of the
  // header.
  EXPECT_EQ(TotReadInt(bytes.data(), 294), 1);
  EXPECT_EQ(TotReadFloat(bytes.data(), 298), 2.5f);
  EXPECT_EQ(TotReadFloat(bytes.data(), 302), 3.0f);
  EXPECT_EQ(TotReadFloat(bytes.data(), 306), -4.0f);
  EXPECT_EQ(bytes[3], 0x11);
  // The description's colour is still 0, and writing it replaces the 0x44 put into the raw header.
  EXPECT_EQ(bytes[kTotColourOffset], 0);
  TrajectEntry t;
  t.file = bytes;
  EXPECT_EQ(t.PlayerSettings().smoothing, 1);
  EXPECT_EQ(t.PlayerSettings().focalRate, -4.0f);

  const std::string text = TotToJson(DecodeTotBytes(bytes.data(), bytes.size()));
  // The key is the offset at which a run of bytes starts, and each byte is two hex digits, so 0x11
  // at offset 3 is the fourth pair.
  EXPECT_NE(text.find("\"header_bytes\": {\n  \"0\": \"000000110000"), std::string::npos) << text;
  EXPECT_EQ(BuildTotFile(TotFromJson(text)), bytes);
  EXPECT_EQ(TotToJson(TotDescription{}).find("header_bytes"), std::string::npos);  // none when all zero
}

TEST(TotFile, DamagedBytesAreNamed) {
  std::vector<uint8_t> good = MakeTot(0, {{0, 0, 0}, {1, 1, 1}});
  struct Case {
    const char* what;
    size_t size;
    int32_t count;
    const char* reason;
  } cases[] = {
      {"empty", 0, 2, "shorter than its header (0 of 310 bytes)"},
      {"header cut", 309, 2, "shorter than its header (309 of 310 bytes)"},
      {"last point cut", good.size() - 1, 2, "point count 2 but room for 1 points"},
      {"count too large", good.size(), 3, "point count 3 but room for 2 points"},
      {"huge count", good.size(), 0x7FFFFFFF, "point count 2147483647 but room for 2 points"},
      {"negative count", good.size(), -1, "negative point count -1"},
      {"header only, no point", 310, 0, ""},
  };
  // The count is written before the resize because the shortest cases no longer have room for that
  // field. The header length is tested first, so a cut header is reported as such whatever the
  // count. Only whole points count as room: one byte less than two points leaves room for 1.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    TotWriteInt(bytes.data(), kTotPointCountOffset, c.count);
    bytes.resize(c.size);
    EXPECT_EQ(CheckTotBytes(bytes.data(), bytes.size()), c.reason) << c.what;
  }
}

TEST(TotFile, JsonDescriptionDefaultsAndErrors) {
  TotDescription d = TotFromJson(R"({"colour": 65535, "hideout": [3, 4],
      "points": [{"position": [1, 2, 3], "words": {"20": 5}}]})");
  EXPECT_EQ(d.version, 1006);
  EXPECT_EQ(d.colour, 0xFFFF);
  EXPECT_EQ(d.hideoutParameters[1], 4);
  ASSERT_EQ(d.points.size(), 1u);
  EXPECT_EQ(std::bit_cast<float>(d.points[0].words[16]), 1.0f);  // identity, stored w first
  EXPECT_EQ(std::bit_cast<float>(d.points[0].words[10]), 3.0f);
  EXPECT_EQ(d.points[0].words[20], 5u);

  // Each text breaks one rule: a pair or position with too few numbers, a byte above 255, a word
  // index past 21 or not a number, a negative word, a header run that is misplaced, of odd length
  // or not hex, a value of the wrong type, or a top level that is no object.
  for (const char* bad : {"{", R"({"hideout": [1]})", R"({"hideout": [1, 300]})",
                          R"({"points": [{"position": [1, 2]}]})", R"({"points": [{"words": {"22": 1}}]})",
                          R"({"points": [{"words": {"x": 1}}]})", R"({"points": [{"words": {"0": -1}}]})",
                          R"({"header_bytes": {"289": "0000"}})", R"({"header_bytes": {"0": "0"}})",
                          R"({"header_bytes": {"0": "zz"}})", R"({"header_bytes": {"-1": "00"}})",
                          R"({"focal_rate": "fast"})", R"({"smoothing": 1.5})", "[]"}) {
    EXPECT_THROW(TotFromJson(bad), std::runtime_error) << bad;
  }
}

// JSON numbers cannot express infinity or NaN, and a float comparison would take -0.0 for 0.0 and
// find NaN unequal to itself. Comparing the files' bytes checks the exact bit patterns.
TEST(TotFile, NonFiniteWordsSurviveTheJsonRoundTrip) {
  std::vector<uint8_t> bytes = MakeTot(0, {{std::numeric_limits<float>::infinity(), -0.0f, 1.0f}});
  TotWriteFloat(bytes.data(), TotPointWordOffset(0, 17), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(BuildTotFile(TotFromJson(TotToJson(DecodeTotBytes(bytes.data(), bytes.size())))), bytes);
}
