// LZSS: the code words of a known input, stored streams, matches cut across
// reads, seeking back, the zeroed window, and round trips through the
// callback-driven writer and reader.
#include "media/lzss/lzss_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A memory file behind the stream's callbacks.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  size_t pos = 0;
  std::vector<uint8_t> io;
  int calls = 0;

  explicit MemoryFile(size_t ioSize) : io(ioSize) {}
  // Follows the reading contract of the callbacks: bytes past the end of the file read as zero,
  // and pos still advances by the full size.
  static uint8_t* Fill(int32_t size, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    ++f->calls;
    for (int32_t i = 0; i < size; ++i)
      f->io[i] = f->pos + i < f->bytes.size() ? f->bytes[f->pos + i] : 0;
    f->pos += size;
    return f->io.data();
  }
  // Grows the file only when the write goes past its end, so Close can rewrite the 4 header bytes
  // in place. A size of 0 just returns the buffer, as Open for writing expects.
  static uint8_t* Drain(int32_t size, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    if (f->bytes.size() < f->pos + size) f->bytes.resize(f->pos + size);
    if (size > 0) std::memcpy(f->bytes.data() + f->pos, f->io.data(), size);
    f->pos += size;
    return f->io.data();
  }
  static uint8_t* Seek(int32_t offset, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    f->pos = offset;
    return f->io.data();
  }
};

// Builds code words from a string of 0 and 1 characters, so that tests can spell out codes bit by
// bit. The string is padded with zeros to whole words; the first character becomes the top bit of
// a word, and each word is stored little-endian.
std::vector<uint8_t> Words(const std::string& bits) {
  std::string b = bits;
  while (b.size() % 32) b += '0';
  std::vector<uint8_t> out;
  for (size_t w = 0; w < b.size(); w += 32) {
    uint32_t v = std::stoul(b.substr(w, 32), nullptr, 2);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Lzss, KnownInputGivesLiteralsAMatchAndTheEndCode) {
  const auto in = Bytes("abcabcabcab");
  auto expected = std::vector<uint8_t>{11, 0, 0, 0};
  // The letters a, b and c land at window positions 1 to 3. The other 8 bytes repeat from position
  // 1, giving flag 0, position 1 and length field 8 - 2 = 6. That makes 27 + 15 = 42 bits, leaving
  // 22 free in the second word, enough for the end code.
  const auto words = Words(std::string("101100001") + "101100010" + "101100011" + "0" +
                           "0000000001" + "0110" + "00000000000");
  expected.insert(expected.end(), words.begin(), words.end());
  EXPECT_EQ(LzssEncodeBuffer(in.data(), in.size()), expected);
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(LzssDecodeBuffer(expected.data(), expected.size(), out, error)) << error;
  EXPECT_EQ(out, in);
}

TEST(Lzss, EndCodeTakesAFreshWordWhenElevenBitsOrFewerAreFree) {
  // Three literals use 27 bits and leave 5 free: the end code gets a word of
  // its own.
  const auto in = Bytes("xyz");
  const auto coded = LzssEncodeBuffer(in.data(), in.size());
  // 4 header bytes and two code words of 4 bytes each.
  EXPECT_EQ(coded.size(), 4u + 8u);
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(LzssDecodeBuffer(coded.data(), coded.size(), out, error)) << error;
  EXPECT_EQ(out, in);
}

TEST(Lzss, StoredStreamAndDamagedHeaders) {
  // The header 0xFFFFFFFB is -5, meaning 5 stored bytes.
  std::vector<uint8_t> stored = {0xFB, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5};
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(LzssDecodeBuffer(stored.data(), stored.size(), out, error));
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  // Now the header still promises 5 bytes, but only 4 follow it.
  stored.pop_back();
  EXPECT_FALSE(LzssDecodeBuffer(stored.data(), stored.size(), out, error));
  EXPECT_NE(error.find("only 4 follow"), std::string::npos) << error;
  EXPECT_FALSE(LzssDecodeBuffer(stored.data(), 3, out, error));
  // N claims more bytes than the code words hold.
  auto coded = LzssEncodeBuffer(stored.data(), 8);
  // Only the low byte of N changes, from 8 to 200, so decoding meets the end code after 8 bytes.
  coded[0] = 200;
  EXPECT_FALSE(LzssDecodeBuffer(coded.data(), coded.size(), out, error));
  EXPECT_NE(error.find("after 8 of 200"), std::string::npos) << error;
  // Leaves 2 bytes after the header, less than one code word, so nothing can be decoded.
  coded.resize(6);
  EXPECT_FALSE(LzssDecodeBuffer(coded.data(), coded.size(), out, error));
}

TEST(Lzss, MatchIntoUnwrittenWindowReadsZeros) {
  // A first code that copies 5 bytes from position 500: the window is zeroed.
  auto s = std::vector<uint8_t>{5, 0, 0, 0};
  // 0111110100 is position 500, and length field 3 stands for 3 + 2 = 5 bytes.
  const auto w = Words(std::string("0") + "0111110100" + "0011" + "00000000000");
  s.insert(s.end(), w.begin(), w.end());
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(LzssDecodeBuffer(s.data(), s.size(), out, error)) << error;
  EXPECT_EQ(out, std::vector<uint8_t>(5, 0));
}

TEST(Lzss, StreamReadsAcrossACutMatchAndSeeksBack) {
  std::vector<uint8_t> in;
  // The pattern repeats every 17 bytes, the longest match length, so the codes are 17 literals, a
  // match of 17 and a match of 6.
  for (int i = 0; i < 40; ++i) in.push_back("0123456789ABCDEFG"[i % 17]);
  MemoryFile f(64);
  f.bytes = LzssEncodeBuffer(in.data(), in.size());
  LzssStream s;
  // A refused version leaves the stream uninitialised, so the proper Init must follow.
  EXPECT_EQ(s.Init(9999), kLzssWrongVersion);
  ASSERT_EQ(s.Init(kLzssVersion), 0);
  EXPECT_EQ(s.SetCallbacks(&MemoryFile::Fill, &MemoryFile::Seek, 16, &f), kLzssBufferTooSmall);
  // The rejected SetCallbacks stored nothing, so Open finds no callback.
  EXPECT_EQ(s.Open(1), kLzssNoCallback);
  ASSERT_EQ(s.SetCallbacks(&MemoryFile::Fill, &MemoryFile::Seek, 64, &f), 0);
  ASSERT_EQ(s.Open(1), 40);
  EXPECT_EQ(s.Open(1), kLzssNotOpen);
  EXPECT_EQ(s.Write(in.data(), 1), kLzssReadingWriter);
  uint8_t buf[40];
  ASSERT_EQ(s.Read(buf, 20), 0);  // 17 literals and 3 bytes of a 17-byte match
  // Takes 10 of the 14 bytes still pending from the cut match, without reading a new code.
  ASSERT_EQ(s.Read(buf + 20, 10), 0);
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 30), std::vector<uint8_t>(in.begin(), in.begin() + 30));
  // Going back from 30 resets the decoder, which also drops the 4 match bytes still pending.
  EXPECT_EQ(s.Seek(0, 0), 0);
  ASSERT_EQ(s.Read(buf, 5), 0);
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 5), std::vector<uint8_t>(in.begin(), in.begin() + 5));
  // Origin 2 subtracts the offset from the size: 40 - 3 = 37.
  EXPECT_EQ(s.Seek(3, 2), 37);
  EXPECT_EQ(s.Read(buf, 10), 7);  // only 3 left
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 3), std::vector<uint8_t>(in.begin() + 37, in.end()));
  EXPECT_EQ(s.Close(), 0);
  EXPECT_EQ(s.Read(buf, 1), kLzssNotOpen);
}

TEST(Lzss, StoredStreamThroughCallbacks) {
  MemoryFile f(32);
  // 0xFFFFFFF6 is -10, so ten stored bytes follow.
  f.bytes = {0xF6, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
  LzssStream s;
  ASSERT_EQ(s.Init(kLzssVersion), 0);
  ASSERT_EQ(s.SetCallbacks(&MemoryFile::Fill, &MemoryFile::Seek, 32, &f), 0);
  ASSERT_EQ(s.Open(1), 10);
  char buf[10];
  // Opening already fetched the header with abcd, so this read joins those 4 bytes to a second
  // fill of 6.
  ASSERT_EQ(s.Read(buf, 10), 0);
  EXPECT_EQ(std::string(buf, 10), "abcdefghij");
  EXPECT_EQ(s.Seek(7, 0), 7);
  // From position 7 this is again a step back, so the stream is reopened and 2 bytes are skipped.
  EXPECT_EQ(s.Seek(2, 0), 2);
  ASSERT_EQ(s.Read(buf, 3), 0);
  EXPECT_EQ(std::string(buf, 3), "cde");
}

TEST(Lzss, WriterAndReaderRoundTrip) {
  std::vector<uint8_t> in;
  uint32_t x = 1;
  for (int i = 0; i < 30000; ++i) {
    // A fixed recurrence on unsigned values, which wrap by definition, gives the same noise on
    // each run.
    x = x * 214013 + 2531011;
    // Text-like data with repeats near and far, plus noise.
    in.push_back(i % 3000 < 1500 ? uint8_t("the quick brown fox "[i % 20]) : uint8_t(x >> 24));
  }
  MemoryFile f(100);
  LzssStream w;
  ASSERT_EQ(w.Init(kLzssVersion), 0);
  // The 100-byte buffer is far smaller than the coded data, so FlushOutput has to send many
  // chunks.
  ASSERT_EQ(w.SetCallbacks(&MemoryFile::Drain, &MemoryFile::Seek, 100, &f), 0);
  ASSERT_EQ(w.Open(0), 0);
  for (size_t at = 0; at < in.size(); at += 777)
    ASSERT_EQ(w.Write(in.data() + at, int32_t(std::min<size_t>(777, in.size() - at))), 0);
  const int32_t size = w.Close();
  EXPECT_EQ(size_t(size), f.bytes.size());
  // The writer got its input in pieces of 777 bytes, yet must match the one-call form byte for
  // byte: codes may not depend on how the input is cut.
  EXPECT_EQ(f.bytes, LzssEncodeBuffer(in.data(), in.size()));
  EXPECT_LT(f.bytes.size(), in.size() * 3 / 4);

  // Close left the file at offset 4, just after the header, and the reader must start at 0.
  f.pos = 0;
  LzssStream r;
  ASSERT_EQ(r.Init(kLzssVersion), 0);
  ASSERT_EQ(r.SetCallbacks(&MemoryFile::Fill, &MemoryFile::Seek, 100, &f), 0);
  ASSERT_EQ(r.Open(1), int32_t(in.size()));
  std::vector<uint8_t> out(in.size());
  for (size_t at = 0; at < out.size(); at += 1001)
    ASSERT_EQ(r.Read(out.data() + at, int32_t(std::min<size_t>(1001, in.size() - at))), 0);
  EXPECT_EQ(out, in);
  // The stream stands at its end, so this restarts decoding; the next seek lies 45 bytes further
  // back and restarts it once more.
  EXPECT_EQ(r.Seek(12345, 0), 12345);
  EXPECT_EQ(r.Seek(-45, 1), 12300);
  uint8_t b[50];
  ASSERT_EQ(r.Read(b, 50), 0);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 50), std::vector<uint8_t>(in.begin() + 12300, in.begin() + 12350));
}

}  // namespace
