// The MFC archive value layout: prefix forms, counts, wide strings, arrays
// and the end-of-data error.
#include "resources/mfc_archive.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

// The tests write values with ArchiveWriter or spell out the bytes, then read them with
// ArchiveReader. Written hands a fresh writer to a callback and returns its bytes. Several tests
// compare exact bytes as well as values, because a mistake shared by writer and reader would
// survive a round trip. The stream carries no type marks for plain values, so reads must follow
// the order of the writes. Data that ends too early raises an ArchiveException naming the file,
// except in arrays, whose missing contents read as zero.
std::vector<uint8_t> Written(const std::function<void(ArchiveWriter&)>& write) {
  ArchiveWriter w;
  write(w);
  return w.Bytes();
}

}  // namespace

TEST(MfcArchive, StringPrefixFormsByLength) {
  struct Case { size_t length; std::vector<uint8_t> prefix; };
  // Lengths up to 254 fit one byte; 0xFF announces a word and a word of 0xFFFF a dword. The word
  // form stops at 0xFFFD because FF FE FF marks a wide string, so length 0xFFFE already needs the
  // dword form.
  const Case cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {0x12345, {0xFF, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string s(c.length, 'x');
    std::vector<uint8_t> bytes = Written([&](ArchiveWriter& w) { w.WriteString(s); });
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
    ArchiveReader r(bytes, "t.bin");
    EXPECT_EQ(r.ReadString(), s);
    // Nothing may be left over: prefix and characters must account for the whole stream.
    EXPECT_EQ(r.Remaining(), 0u);
  }
}

TEST(MfcArchive, CountForms) {
  struct Case { uint32_t count; std::vector<uint8_t> bytes; };
  // A count starts as a word, and 0xFFFF is the escape to a dword. 0xFFFE is an ordinary count
  // here, unlike in string prefixes, but 0xFFFF itself must take the long form.
  const Case cases[] = {
      {0, {0x00, 0x00}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x10000, {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(Written([&](ArchiveWriter& w) { w.WriteCount(c.count); }), c.bytes);
    ArchiveReader r(c.bytes, "t.bin");
    EXPECT_EQ(r.ReadCount(), c.count);
  }
}

TEST(MfcArchive, StringListsKeepFileOrderAndEmptyListIsOneWord) {
  EXPECT_EQ(Written([](ArchiveWriter& w) { w.WriteStringList({}); }), (std::vector<uint8_t>{0, 0}));
  // The empty string in the middle must survive as an item of its own.
  std::list<std::string> list{"one", "", "three"};
  std::vector<uint8_t> bytes = Written([&](ArchiveWriter& w) { w.WriteStringList(list); });
  ArchiveReader r(bytes, "t.bin");
  EXPECT_EQ(r.ReadStringList(), list);
}

TEST(MfcArchive, WideStringsReadAsWindows1252) {
  struct Case { std::u16string wide; std::string expected; };
  const Case cases[] = {
      {u"caf\u00E9 \u20AC", "caf\xE9 \x80"},
      {u"\u4E2D!", "?!"},                       // no Windows-1252 form
      {u"\xD800x", "?x"},                       // unpaired surrogate
      {std::u16string(300, u'a'), std::string(300, 'a')},  // three-byte second prefix
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Written([&](ArchiveWriter& w) {
      w.WriteWideString(c.wide);
      // The narrow string behind it shows that the reader consumed two bytes per wide character
      // and stopped at the right place.
      w.WriteString("next");
    });
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(bytes[2], 0xFF);
    ArchiveReader r(bytes, "t.bin");
    EXPECT_EQ(r.ReadString(), c.expected);
    EXPECT_EQ(r.ReadString(), "next");
  }
}

TEST(MfcArchive, NumbersAreLittleEndianRawValues) {
  std::vector<uint8_t> bytes = Written([](ArchiveWriter& w) {
    w.WriteByte(0xAB);
    w.WriteWord(0x1234);
    w.WriteDword(0x89ABCDEF);
    w.WriteInt(-2);
    w.WriteFloat(1.5f);
    w.WriteTime(946684800);
  });
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xFE, 0xFF, 0xFF, 0xFF,
                                         0x00, 0x00, 0xC0, 0x3F, 0x80, 0x43, 0x6D, 0x38}));
  ArchiveReader r(bytes, "t.bin");
  EXPECT_EQ(r.ReadByte(), 0xAB);
  EXPECT_EQ(r.ReadWord(), 0x1234);
  EXPECT_EQ(r.ReadDword(), 0x89ABCDEFu);
  EXPECT_EQ(r.ReadInt(), -2);
  // Comparing the bits checks the exact representation, which a float comparison would not.
  EXPECT_EQ(std::bit_cast<uint32_t>(r.ReadFloat()), 0x3FC00000u);
  EXPECT_EQ(r.ReadTime(), 946684800u);
}

TEST(MfcArchive, ArraysRoundTripAndShortContentsStayZero) {
  std::vector<uint8_t> bytes = Written([](ArchiveWriter& w) {
    // The items of a word array take four bytes each, despite the name.
    w.WriteWordArray({1, 0xFFFFFFFF});
    w.WriteByteArray({7, 8, 9});
  });
  ArchiveReader r(bytes, "t.bin");
  EXPECT_EQ(r.ReadWordArray(), (std::vector<uint32_t>{1, 0xFFFFFFFF}));
  EXPECT_EQ(r.ReadByteArray(), (std::vector<uint8_t>{7, 8, 9}));

  // The count says 5 but three bytes follow, so the last two items are zero.
  const std::vector<uint8_t> shortBytes{5, 0, 1, 2, 3};
  ArchiveReader s(shortBytes, "t.bin");
  EXPECT_EQ(s.ReadByteArray(), (std::vector<uint8_t>{1, 2, 3, 0, 0}));
  // Of three items the first is complete. The second has just its low bytes 2 and 3, giving
  // 0x0302, and the third has none.
  const std::vector<uint8_t> shortWords{3, 0, 1, 0, 0, 0, 2, 3};
  ArchiveReader t(shortWords, "t.bin");
  EXPECT_EQ(t.ReadWordArray(), (std::vector<uint32_t>{1, 0x0302, 0}));
}

TEST(MfcArchive, ArrayCountsFarPastTheDataAreRefused) {
  // The escape word and a dword of 0xFFFFFFFF claim over four billion items with no data behind
  // them. This is refused, where a slightly short array is filled with zeros.
  const std::vector<uint8_t> huge{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (bool words : {false, true}) {
    ArchiveReader r(huge, "Datas\\big.dio");
    try {
      // Both branches are cast to void to give the conditional a single type.
      words ? (void)r.ReadWordArray() : (void)r.ReadByteArray();
      ADD_FAILURE() << "no error";
    } catch (const ArchiveException& e) {
      EXPECT_EQ(e.cause(), ArchiveException::kBadFormat);
      EXPECT_NE(std::string(e.what()).find("Datas\\big.dio"), std::string::npos);
    }
  }
}

TEST(MfcArchive, EndOfDataIsAStandardErrorNamingTheFile) {
  struct Case { const char* name; std::vector<uint8_t> bytes; std::function<void(ArchiveReader&)> read; };
  // Each input stops inside a value. "count dword" has two of the four bytes after the escape, and
  // "list item" promises two strings but holds one.
  const Case cases[] = {
      {"count word", {0x01}, [](ArchiveReader& r) { r.ReadCount(); }},
      {"count dword", {0xFF, 0xFF, 1, 0}, [](ArchiveReader& r) { r.ReadCount(); }},
      {"dword", {1, 2, 3}, [](ArchiveReader& r) { r.ReadDword(); }},
      {"string prefix", {0xFF, 0x10}, [](ArchiveReader& r) { r.ReadString(); }},
      {"long prefix", {0xFF, 0xFF, 0xFF, 1, 0}, [](ArchiveReader& r) { r.ReadString(); }},
      {"string chars", {3, 'a', 'b'}, [](ArchiveReader& r) { r.ReadString(); }},
      {"wide chars", {0xFF, 0xFE, 0xFF, 2, 'a', 0, 'b'}, [](ArchiveReader& r) { r.ReadString(); }},
      {"list item", {2, 0, 1, 'a'}, [](ArchiveReader& r) { r.ReadStringList(); }},
      {"empty", {}, [](ArchiveReader& r) { r.ReadByte(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveReader r(c.bytes, "Datas/Level3.lst");
    try {
      c.read(r);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      auto* archiveError = dynamic_cast<const ArchiveException*>(&e);
      ASSERT_NE(archiveError, nullptr);
      EXPECT_EQ(archiveError->cause(), ArchiveException::kEndOfFile);
      EXPECT_EQ(archiveError->file(), "Datas/Level3.lst");
      EXPECT_NE(std::string(e.what()).find("Datas/Level3.lst"), std::string::npos);
    }
  }
}
