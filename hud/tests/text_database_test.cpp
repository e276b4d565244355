// The language text database and its text source: the byte layout, the
// damaged files the reader refuses, and the source's round trips.
#include "hud/text_database.h"
#include "hud/text_source.h"
#include "resources/mfc_archive.h"
#include "tools/testing/address_space_limit.h"

#include <gtest/gtest.h>

namespace {

// Checks that language texts survive being written to bytes and read back, as a binary database
// and as an editable tab-separated source. Sample's three records (plain, with a voice and
// accents, UTF-16) feed the layout, damage and source tests, and Read parses bytes under one fixed
// file name. Comparisons are mostly made on written bytes, so a field lost on the way shows up as
// a difference. Refused databases throw ArchiveException, while a refused source returns false
// with a message naming the line.
TextDatabaseFile Sample() {
  TextDatabaseFile f;
  f.records.push_back({1700001, "Pause", "", false, {}, {}});
  f.records.push_back({1700101, "Line one\nline two \xE9t\xE9", "Voice_0101", false, {}, {}});
  // The narrow text stays empty here, so the bytes of a wide record can come only from wideText
  // and wideVoice.
  f.records.push_back({1800001, "", "", true, u"\u65E5\u672C Japan", u"V"});
  return f;
}

// The name passed here is the one the tests expect back from e.file(). An empty vector may hand
// over a null pointer with size 0, so the reader has to check the size before it touches the
// bytes.
TextDatabaseFile Read(const std::vector<uint8_t>& bytes) {
  return ReadTextDatabase(bytes.data(), bytes.size(), "datas/textes/Us.dit");
}

}  // namespace

TEST(TextDatabase, WritesTheArchiveLayoutAndReadsItBack) {
  TextDatabaseFile f;
  f.records.push_back({0x01020304, "ab", "", false, {}, {}});
  // Little-endian throughout: version 1 in two bytes, count 1 in four, id 0x01020304 in four, then
  // each string as a length byte and its characters. The empty voice is the single closing 0.
  const std::vector<uint8_t> expected = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01,
                                         0x02, 'a', 'b', 0x00};
  EXPECT_EQ(WriteTextDatabase(f), expected);

  const std::vector<uint8_t> bytes = WriteTextDatabase(Sample());
  const TextDatabaseFile back = Read(bytes);
  ASSERT_EQ(back.records.size(), 3u);
  EXPECT_EQ(back.version, 1);
  EXPECT_EQ(back.records[1].text, "Line one\nline two \xE9t\xE9");
  EXPECT_EQ(back.records[1].voice, "Voice_0101");
  // A UTF-16 record: the units kept, the text in Windows-1252 ('?' where it has none).
  EXPECT_TRUE(back.records[2].wide);
  EXPECT_EQ(back.records[2].wideText, u"\u65E5\u672C Japan");
  EXPECT_EQ(back.records[2].text, "?? Japan");
  // The narrow copy has already lost two characters to '?', so equal bytes show that the writer
  // takes the UTF-16 units for a wide record.
  EXPECT_EQ(WriteTextDatabase(back), bytes);
}

TEST(TextDatabase, LongStringsTakeTheWidePrefix) {
  TextDatabaseFile f;
  f.records.push_back({1, std::string(300, 'x'), "", false, {}, {}});
  const std::vector<uint8_t> bytes = WriteTextDatabase(f);
  ASSERT_GT(bytes.size(), 13u);
  // Offset 10 follows the 6-byte header and the 4-byte id. 300 does not fit one byte, so 0xFF
  // announces a two-byte length: 0x2C, 0x01 is 0x012C = 300.
  EXPECT_EQ(bytes[10], 0xFF);
  EXPECT_EQ(bytes[11], 0x2C);
  EXPECT_EQ(bytes[12], 0x01);
  EXPECT_EQ(Read(bytes).records[0].text.size(), 300u);
}

TEST(TextDatabase, DamagedFilesAreRefusedNamingTheFile) {
  const std::vector<uint8_t> whole = WriteTextDatabase(Sample());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    ArchiveException::Cause cause;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, ArchiveException::kEndOfFile});
  // The second record starts at 17, after the header (6) and the first record (4 + 1 + 5 + 1). Its
  // 21 characters of text fill offsets 22 to 42, so a cut at 40 falls inside them.
  cases.push_back({"cut inside the second record", {whole.begin(), whole.begin() + 40}, ArchiveException::kEndOfFile});
  cases.push_back({"cut inside the UTF-16 text", {whole.begin(), whole.end() - 6}, ArchiveException::kEndOfFile});
  std::vector<uint8_t> huge = whole;
  // Bytes 2 to 5 are the count, which becomes 0x0FFFFFFF, about 268 million records. That is
  // refused as a bad format, not as an early end of file.
  huge[2] = 0xFF, huge[3] = 0xFF, huge[4] = 0xFF, huge[5] = 0x0F;
  cases.push_back({"a count past the bytes", huge, ArchiveException::kBadFormat});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Read(c.bytes);
      ADD_FAILURE() << "read";
    } catch (const ArchiveException& e) {
      EXPECT_EQ(e.cause(), c.cause);
      EXPECT_EQ(e.file(), "datas/textes/Us.dit");
    }
  }
  // Zero records is a valid file.
  TextDatabaseFile none;
  EXPECT_TRUE(Read(WriteTextDatabase(none)).records.empty());
}

TEST(TextDatabase, AClaimedCountCostsNothingBeforeItsRecordsAreRead) {
  // Two million records claimed, which 12 MB could hold, and a first text
  // whose length runs past the end: the end-of-file error, not an
  // allocation for the claim (hundreds of megabytes).
  constexpr uint32_t kClaimed = 2u << 20;
  // The buffer is exactly as long as the claimed records need at their smallest, so the count
  // passes the check that gives kBadFormat and the reader goes on to the first record.
  std::vector<uint8_t> bytes(6 + size_t(kClaimed) * kTextRecordMinimumBytes, 0);
  // Version 1, count 0x00200000, an id, then a text length that escalates through FF and FF FF to
  // the four-byte 0x7FFFFFFF.
  const uint8_t head[] = {1, 0, 0, 0, 0x20, 0, 0x81, 0x1A, 0x1A, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  std::copy(std::begin(head), std::end(head), bytes.begin());
  // Result 0 is the expected exception with the right file name, 2 an ArchiveException with
  // another cause or name, and 3 a read that wrongly succeeded.
  const int code = RunWithAddressSpaceHeadroom(kReaderHeadroom, [&] {
    try {
      Read(bytes);
    } catch (const ArchiveException& e) {
      return e.cause() == ArchiveException::kEndOfFile && e.file() == "datas/textes/Us.dit" ? 0 : 2;
    }
    return 3;
  });
  EXPECT_EQ(code, 0);
}

TEST(TextDatabase, TheReadEndsAfterTheLastRecord) {
  // Lengths in longer prefixes than they need ("Pause" as FF 05 00, the
  // voice as FF FF FF and a double word), then two spare bytes.
  std::vector<uint8_t> bytes = {1, 0, 1, 0, 0, 0, 0xA1, 0xF0, 0x19, 0, 0xFF, 5, 0, 'P', 'a', 'u', 's', 'e',
                                0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  // Taken before the spare bytes go in: the record ends at 25 of the final 27, and recordsEnd must
  // report 25.
  const size_t records = bytes.size();
  bytes.push_back(0xAB), bytes.push_back(0xCD);
  const TextDatabaseFile f = Read(bytes);
  ASSERT_EQ(f.records.size(), 1u);
  EXPECT_EQ(f.records[0].id, 1700001u);
  EXPECT_EQ(f.records[0].text, "Pause");
  EXPECT_EQ(f.records[0].voice, "");
  EXPECT_EQ(f.recordsEnd, records);
}

TEST(TextSource, FormatsAndParsesToTheSameBytes) {
  TextDatabaseFile f = Sample();
  // The explicit length 23 must match the literal if the text is edited. Byte 0x81 has no
  // Windows-1252 character and comes out as an escape, while 0x80 is the euro sign and comes out
  // as UTF-8.
  f.records.push_back({42, std::string("tab\there back\\slash \x01\x81\x80", 23), "", false, {}, {}});
  f.records.push_back({43, "", "", true, std::u16string(u"lone \xD800 cr\r"), u""});
  const std::string source = FormatTextSource(f);
  EXPECT_NE(source.find("1700101\tLine one\\nline two \xC3\xA9t\xC3\xA9\tVoice_0101\n"), std::string::npos);
  EXPECT_NE(source.find("1800001!\t\xE6\x97\xA5\xE6\x9C\xAC Japan\tV\n"), std::string::npos);
  EXPECT_NE(source.find("\\x01\\x81\xE2\x82\xAC"), std::string::npos);
  EXPECT_NE(source.find("\\uD800"), std::string::npos);
  TextDatabaseFile parsed;
  std::string error;
  ASSERT_TRUE(ParseTextSource(source, parsed, error)) << error;
  EXPECT_EQ(WriteTextDatabase(parsed), WriteTextDatabase(f));
}

TEST(TextSource, BadLinesAreNamed) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"# texts\n\n12 no tab\n", "line 3: no tab after the id"},
      {"x1\tA\t\n", "line 1: a bad id 'x1'"},
      {"4294967296\tA\t\n", "line 1: a bad id '4294967296'"},
      {"1\ta\tb\tc\n", "line 1: more than three columns"},
      {"1\t\xE6\x97\xA5\t\n", "line 1: the character '\xE6\x97\xA5' that Windows-1252 lacks (mark the record with '!')"},
      {"1\tbad \\q\t\n", "line 1: a bad escape"},
      {"1\t\xC3\t\n", "line 1: text that is not UTF-8"},
      // Anything but the shortest form of a Unicode scalar value.
      {"1\tfine\t\n2\tslash \xC0\xAF\t\n", "line 2: text that is not UTF-8"},
      {"1\t\xE0\x80\xAF\t\n", "line 1: text that is not UTF-8"},
      {"1\tok\tvoice \xF0\x80\x80\xAF\n", "line 1: text that is not UTF-8"},
      {"1!\t\xC1\x81\t\n", "line 1: text that is not UTF-8"},
      {"1!\t\xED\xA0\x80\t\n", "line 1: text that is not UTF-8"},  // a surrogate
      {"1\t\xED\xBF\xBF\t\n", "line 1: text that is not UTF-8"},
      {"1!\t\xF4\x90\x80\x80\t\n", "line 1: text that is not UTF-8"},  // past U+10FFFF
      {"1\t\xF5\x80\x80\x80\t\n", "line 1: text that is not UTF-8"},
      {"version 70000\n", "line 1: a bad version"},
  };
  for (const Case& c : cases) {
    TextDatabaseFile f;
    std::string error;
    EXPECT_FALSE(ParseTextSource(c.source, f, error)) << c.source;
    EXPECT_EQ(error, c.error);
  }
  TextDatabaseFile f;
  std::string error;
  // Windows line ends are accepted without leaving a carriage return in the text, and a line may
  // stop after its text, which leaves the voice empty.
  ASSERT_TRUE(ParseTextSource("version 3\r\n7\tSeven\r\n", f, error)) << error;
  EXPECT_EQ(f.version, 3);
  ASSERT_EQ(f.records.size(), 1u);
  EXPECT_EQ(f.records[0].text, "Seven");
  EXPECT_EQ(f.records[0].voice, "");
}
