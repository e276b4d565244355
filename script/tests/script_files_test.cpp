// The script file formats: lists, the level configuration and compiled
// scripts written and read back, their count forms, and damaged files.
#include "script/script_files.h"

#include "resources/mfc_archive.h"
#include "tools/testing/address_space_limit.h"
#include "tools/testing/test_capture.h"

#include <gtest/gtest.h>

namespace {

// Gives the message of the error that reading these bytes throws, or an empty string if nothing is
// thrown. The fixed file name lets a test check that the message carries it.
template <typename Read>
std::string ReadError(const std::vector<uint8_t>& bytes, Read read) {
  return ThrownBy([&] { read(bytes.data(), bytes.size(), "DATAS\\Level3\\x.bin"); });
}

}  // namespace

TEST(ScriptFiles, ListsReadBackInOrderWithEveryLengthForm) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"Main"}, {"", "Zone 1", "caf\xE9"}, {std::string(300, 'n'), std::string(70000, 'w')}};
  // The names cover lengths that fit one byte, a word (300) and neither (70000), besides an empty
  // list, an empty name and a byte above 127.
  for (const auto& list : cases) {
    const std::vector<uint8_t> bytes = WriteIndexList(list);
    EXPECT_EQ(ReadIndexList(bytes.data(), bytes.size(), "t.lst"), list);
  }
  // A 300-character name: the length 0xFF, then 300 as a word.
  const std::vector<uint8_t> bytes = WriteIndexList({std::string(300, 'n')});
  // The first two bytes are the count, 1. The length 300 is 0x012C, stored low byte first as 2C
  // 01.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5), (std::vector<uint8_t>{1, 0, 0xFF, 0x2C, 0x01}));
}

TEST(ScriptFiles, AListOf65535EntriesCountsWithTheLongForm) {
  // 65534 is the largest count the two-byte form can hold. 65535 would be FF FF, which marks the
  // long form, so it already needs the four bytes after the mark.
  for (uint32_t n : {65534u, 65535u, 70000u}) {
    const std::vector<std::string> list(n, "a");
    const std::vector<uint8_t> bytes = WriteIndexList(list);
    if (n < 0xFFFF) {
      EXPECT_EQ(bytes[0] | bytes[1] << 8, int(n));
    } else {
      EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2), (std::vector<uint8_t>{0xFF, 0xFF}));
      EXPECT_EQ(uint32_t(bytes[2] | bytes[3] << 8 | bytes[4] << 16 | bytes[5] << 24), n);
    }
    EXPECT_EQ(ReadIndexList(bytes.data(), bytes.size(), "t.lst").size(), n);
  }
}

TEST(ScriptFiles, ConfigurationKeepsItsOrderAndWhatFollowsIsNotRead) {
  LevelCfg cfg;
  cfg.magic = "talvorn2.5";
  cfg.onceFlagCount = 7;
  // Each list gets its own value, so two counts swapped in writing or reading would show. They
  // stay below 256, so the checks below need only the low byte.
  for (int id = 0; id < kScriptListCount; ++id) cfg.listCounts[size_t(id)] = uint32_t(100 + id);
  cfg.doorSoundCapacity = 12;
  std::vector<uint8_t> bytes = WriteLevelCfg(cfg);
  // One length byte, the ten characters of the magic, then 16 four-byte values: the once flags,
  // fourteen list counts and the door sound capacity.
  ASSERT_EQ(bytes.size(), 1 + 10 + 16 * 4u);
  // Item 3 is the script count, item 4 the GEN count.
  EXPECT_EQ(bytes[15], 100 + kScriptList);
  EXPECT_EQ(bytes[19], 100 + kGenList);
  // Bytes after the last value must be left unread and cause no error.
  bytes.insert(bytes.end(), {1, 2, 3});
  const LevelCfg back = ReadLevelCfg(bytes.data(), bytes.size(), "t.cfg");
  EXPECT_EQ(back.magic, "talvorn2.5");
  EXPECT_EQ(back.onceFlagCount, 7u);
  EXPECT_EQ(back.listCounts, cfg.listCounts);
  EXPECT_EQ(back.doorSoundCapacity, 12u);
}

TEST(ScriptFiles, AClaimedNameCountCostsNothingBeforeTheNamesAreRead) {
  // Eight million names claimed, which 8 MB could hold, and a first name
  // whose length runs past the end: the end-of-file error, not an
  // allocation for the claim (256 MB of strings).
  constexpr uint32_t kClaimed = 8u << 20;
  // Six bytes hold the count in its long form, 0x00800000, or 8388608. One byte remains for each
  // claimed name, the least a name can take, so comparing the count with the file size does not
  // refuse it.
  std::vector<uint8_t> bytes(6 + size_t(kClaimed), 0);
  const uint8_t head[] = {0xFF, 0xFF, 0, 0, 0x80, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  std::copy(std::begin(head), std::end(head), bytes.begin());
  const int code = RunWithAddressSpaceHeadroom(kReaderHeadroom, [&] {
    try {
      ReadIndexList(bytes.data(), bytes.size(), "big.lst");
    } catch (const ArchiveException& e) {
      // 0 is the expected error for the right file, 2 another archive error and 3 no error at all.
      return e.cause() == ArchiveException::kEndOfFile && e.file() == "big.lst" ? 0 : 2;
    }
    return 3;
  });
  EXPECT_EQ(code, 0);
}

TEST(ScriptFiles, ScriptsReadBackTheirWords) {
  // Values with the high bits set must come back whole. Seven words take 2 + 28 bytes.
  const std::vector<uint32_t> code = {14, 0x8011, 3, 0, 10, 0xFFFFFFFF, 72};
  const std::vector<uint8_t> bytes = WriteDioCode(code);
  EXPECT_EQ(bytes.size(), 2 + 4 * code.size());
  EXPECT_EQ(ReadDioCode(bytes.data(), bytes.size(), "t.dio"), code);
  EXPECT_TRUE(ReadDioCode(WriteDioCode({}).data(), 2, "t.dio").empty());
}

TEST(ScriptFiles, DamagedFilesNameTheFileAndWhatIsWrong) {
  // Dropping the results gives the three readers one signature, so they can share a table.
  const auto list = [](const uint8_t* d, size_t n, const std::string& f) { ReadIndexList(d, n, f); };
  const auto cfg = [](const uint8_t* d, size_t n, const std::string& f) { ReadLevelCfg(d, n, f); };
  const auto dio = [](const uint8_t* d, size_t n, const std::string& f) { ReadDioCode(d, n, f); };
  // Empty, and every cut of a whole file.
  for (const auto& [bytes, read] : std::vector<std::pair<std::vector<uint8_t>, std::function<void(
                                       const uint8_t*, size_t, const std::string&)>>>{
           {WriteIndexList({"Main", "Other"}), list}, {WriteLevelCfg(LevelCfg()), cfg},
           {WriteDioCode({64, 10, 100, 72}), dio}}) {
    // The cut stops one byte short of the whole file, which would read without error. Each shorter
    // piece, down to no bytes, must fail.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      const std::string error = ReadError(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), read);
      EXPECT_NE(error.find("DATAS\\Level3\\x.bin"), std::string::npos) << cut << ": " << error;
    }
  }
  // Counts far beyond the bytes are refused before anything is made.
  EXPECT_NE(ReadError({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, list).find("a list of 2147483647 names"),
            std::string::npos);
  // The claim is chosen for its size: 1073741824 words need 4294967296 bytes, which wraps to 0 in
  // 32 bits, so a check done in 32 bits would let it through.
  EXPECT_NE(ReadError({0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 1, 2, 3, 4}, dio).find("1073741824 code words in 4 bytes"),
            std::string::npos);
}
