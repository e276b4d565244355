// The file library over archives built by its writer: reads clamped at an
// entry's end, positions from the start, the current place and the end,
// case-blind lookup through directories, compressed entries in binary mode
// only, the shared archive file repositioned only when needed, plain files,
// the log, the I/O procedure, and threads reading at once; the archive
// reader on damaged blobs.
#include "media/file_lib/file_library.h"
#include "media/file_lib/file_library_ioproc.h"
#include "platform/fake/fake_platform.h"
#include "tools/testing/address_space_limit.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Builds test bytes, packs them into an archive and compares what the library gives back. Pattern
// makes contents whose position shows: in Pattern(300, 1) byte 0 is 1 and byte 256 is 9, since the
// shifted term breaks the 256-byte repeat. The fixture writes four such files to media.pak and
// loads it into lib_, and its Open and ReadAll carry most of the reading. The PackArchiveReader
// tests need no fixture and hand their blobs straight to ParsePackArchive.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7 + (i >> 5));
  return v;
}

// Tests pick expected bytes by index in files_: 0 is Trevix.wav, 1 the compressed Packed.wav, 2
// Shot.wav and 3 readme.txt. Reordering the list in SetUp breaks them.
class FileLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    files_ = {
        {"Sound/Menus/Trevix.wav", Pattern(300, 1), false},
        {"Sound/Menus/Packed.wav", Pattern(5000, 2), true},
        {"Sound/Effects/Shot.wav", Pattern(140, 3), false},
        {"readme.txt", Pattern(40, 4), false},
    };
    std::vector<uint8_t> archive;
    std::string error;
    // ASSERT leaves SetUp at the first failure, so no test body runs against an archive that was
    // not built or loaded.
    ASSERT_TRUE(BuildPackArchive(files_, archive, error)) << error;
    dir_.Write("media.pak", archive);
    ASSERT_TRUE(lib_.LoadArchive(dir_.Path() + "/media.pak"));
  }
  void TearDown() override { platform::fake::Reset(); }

  // Folds failure into handle 0, which works because the library numbers its handles from 1. The
  // cause of a failure stays in LastError.
  int32_t Open(const char* name, int32_t mode = kFileModeBinary) {
    int32_t h = 0;
    return lib_.Open(name, &h, mode) ? h : 0;
  }
  // Collects chunks until a read yields 0 bytes. A failing read ends the loop the same way, so an
  // error shows up as missing bytes in the caller's comparison.
  std::vector<uint8_t> ReadAll(int32_t h, int32_t chunk = 64) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
    int32_t read = 0;
    while (lib_.Read(h, buffer.data(), chunk, &read) && read > 0) out.insert(out.end(), buffer.begin(), buffer.begin() + read);
    return out;
  }

  // Declared before lib_ and so destroyed after it: the directory outlives the library that has
  // media.pak loaded from it.
  TempGameDir dir_;
  std::vector<PackSource> files_;
  FileLibrary lib_;
};

TEST_F(FileLibraryTest, EntriesReadWholeStoredOrCompressed) {
  for (const PackSource& f : files_) {
    const int32_t h = Open(f.path.c_str());
    ASSERT_NE(h, 0) << f.path;
    // None of the sizes is a multiple of 37, so each entry finishes on a short read: 5000 bytes
    // are 135 full chunks and then 5 bytes.
    EXPECT_EQ(ReadAll(h, 37), f.bytes) << f.path;
    EXPECT_EQ(lib_.AtEnd(h), 1);
    EXPECT_EQ(lib_.Close(h), 1);
  }
}

TEST_F(FileLibraryTest, AReadPastTheEndStopsThereAndMarksIt) {
  const int32_t h = Open("readme.txt");
  uint8_t buffer[100];
  int32_t read = 0;
  ASSERT_EQ(lib_.Read(h, buffer, 100, &read), 1);
  EXPECT_EQ(read, 40);
  EXPECT_EQ(lib_.AtEnd(h), 1);
  // At the end a read still succeeds. Callers must take the count of 0 as the end, not the return
  // value.
  ASSERT_EQ(lib_.Read(h, buffer, 100, &read), 1);
  EXPECT_EQ(read, 0);
  // Compared after the second read, so this also shows that the empty read left the first 40 bytes
  // of the buffer alone.
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 40), files_[3].bytes);
}

// Runs the same moves over a stored and a compressed entry, which have to behave alike although
// the second is decoded from a stream.
TEST_F(FileLibraryTest, SeekingFromTheStartTheCurrentPlaceAndTheEnd) {
  for (const char* name : {"Sound/Menus/Trevix.wav", "Sound/Menus/Packed.wav"}) {
    const int32_t h = Open(name);
    const std::vector<uint8_t>& bytes = std::string(name).find("Packed") != std::string::npos ? files_[1].bytes : files_[0].bytes;
    const int32_t size = int32_t(bytes.size());
    uint8_t b = 0;
    int32_t read = 0;
    // Origin 2 counts backwards from the end, so a positive offset lands inside the entry: 290 of
    // 300 for Trevix.wav, 4990 of 5000 for Packed.wav. That is why -1 is refused below.
    ASSERT_EQ(lib_.Seek(h, 10, 2), 1) << name;  // 10 bytes before the end
    EXPECT_EQ(lib_.Tell(h), size - 10);
    ASSERT_EQ(lib_.Read(h, &b, 1, &read), 1);
    EXPECT_EQ(b, bytes[size_t(size - 10)]);
    EXPECT_EQ(lib_.Seek(h, -1, 2), 0) << "past the end";
    // A move back, from 4991 to 5 in the compressed entry, so its stream has to deliver early
    // bytes again after late ones.
    ASSERT_EQ(lib_.Seek(h, 5, 0), 1);
    ASSERT_EQ(lib_.Seek(h, 3, 1), 1);
    EXPECT_EQ(lib_.Tell(h), 8);
    ASSERT_EQ(lib_.Read(h, &b, 1, &read), 1);
    EXPECT_EQ(b, bytes[8]);
    // The read above left the position at 9, so -20 would give -11. The refused seek must not move
    // the handle, which the Tell after it checks.
    EXPECT_EQ(lib_.Seek(h, -20, 1), 0) << "before the start";
    EXPECT_EQ(lib_.Tell(h), 9);
    lib_.Close(h);
  }
}

TEST_F(FileLibraryTest, NamesAreLookedUpWithoutRegardToCase) {
  // Covers both separators, a leading backslash and mixed case. The sources were packed with '/'
  // and no leading separator.
  for (const char* name : {"SOUND\\menus\\trevix.WAV", "sound/MENUS/Trevix.wav", "\\Sound\\Effects\\SHOT.wav", "README.TXT"}) {
    const int32_t h = Open(name);
    EXPECT_NE(h, 0) << name;
    lib_.Close(h);
  }
  // Trevix.wav exists one directory further down, so a lookup by the last component alone would
  // wrongly succeed here.
  EXPECT_EQ(Open("Sound/Trevix.wav"), 0);
  EXPECT_EQ(Open("Sound/Menus"), 0) << "a directory is not a file";
  EXPECT_EQ(Open("Missing/Trevix.wav"), 0);
  EXPECT_EQ(lib_.LastError(), kFileLibOpenFailed);
}

TEST_F(FileLibraryTest, ACompressedEntryOpensInBinaryModeOnly) {
  EXPECT_EQ(Open("Sound/Menus/Packed.wav", kFileModeText), 0);
  EXPECT_EQ(lib_.LastError(), kFileLibPackedTextMode);
  EXPECT_NE(Open("Sound/Menus/Trevix.wav", kFileModeText), 0) << "a stored entry reads in text mode too";
  EXPECT_NE(Open("Sound/Menus/Packed.wav", kFileModeBinary), 0);
}

TEST_F(FileLibraryTest, TheArchiveFileIsRepositionedOnlyWhenNeeded) {
  const int32_t a = Open("Sound/Menus/Trevix.wav");
  const int32_t b = Open("Sound/Effects/Shot.wav");
  uint8_t buffer[16];
  int32_t read = 0;
  lib_.Read(a, buffer, 16, &read);
  // The baseline is taken after the first read, because where the archive file stands before it is
  // of no interest here. Only the differences below matter.
  const int afterFirst = lib_.ArchiveSeeks();
  lib_.Read(a, buffer, 16, &read);
  EXPECT_EQ(lib_.ArchiveSeeks(), afterFirst) << "the file stands where the entry goes on";
  // The two entries share one archive file, so changing from one to the other costs one seek, and
  // going back to the first costs another.
  lib_.Read(b, buffer, 16, &read);
  EXPECT_EQ(lib_.ArchiveSeeks(), afterFirst + 1);
  lib_.Read(a, buffer, 16, &read);
  EXPECT_EQ(lib_.ArchiveSeeks(), afterFirst + 2);
  // This was the third 16-byte read of the entry, hence bytes 32 to 47. The read of the other
  // entry must not have advanced it.
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 16), std::vector<uint8_t>(files_[0].bytes.begin() + 32, files_[0].bytes.begin() + 48));
  // A compressed entry between two reads of a stored one: each read goes
  // back to where its own entry stands.
  const int32_t p = Open("Sound/Menus/Packed.wav");
  std::vector<uint8_t> packed = ReadAll(p, 333);
  EXPECT_EQ(packed, files_[1].bytes);
  lib_.Read(a, buffer, 16, &read);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 16), std::vector<uint8_t>(files_[0].bytes.begin() + 48, files_[0].bytes.begin() + 64));
}

TEST_F(FileLibraryTest, PlainFilesTheLogAndArgumentErrors) {
  dir_.Write("plain.bin", Pattern(64, 9));
  // No archive is loaded into this library, so names go to host files alone.
  FileLibrary plain(4);
  int32_t h = 0;
  ASSERT_EQ(plain.Open((dir_.Path() + "/plain.bin").c_str(), &h, kFileModeBinary), 1);
  EXPECT_EQ(h, 1) << "handle 0 is never given out";
  EXPECT_EQ(plain.Open(nullptr, &h, kFileModeBinary), 0);
  EXPECT_EQ(plain.LastError(), kFileLibInvalidArgument);
  EXPECT_EQ(plain.ErrorDetail(), 1);
  EXPECT_EQ(plain.Open((dir_.Path() + "/none").c_str(), &h, kFileModeBinary), 0);
  EXPECT_EQ(plain.LastError(), kFileLibOpenFailed);
  // With the archive on and plain files first, a plain file of the name wins.
  dir_.Write("readme.txt", std::string("plain text"));
  lib_.SetPlainFirst(true);
  ASSERT_TRUE(lib_.SetLog(dir_.Path() + "/files.log"));
  const int32_t r = Open((dir_.Path() + "/readme.txt").c_str());
  EXPECT_EQ(ReadAll(r), Bytes("plain text"));
  // The handle of readme.txt is still open, which is why this entry shows up as handle 2 in the
  // log lines below.
  const int32_t e = Open("Sound/Effects/Shot.wav");
  uint8_t b[4];
  int32_t read = 0;
  lib_.Read(e, b, 4, &read);
  lib_.Close(e);
  // The log is read while lib_ is still alive, so each line has to reach the file without waiting
  // for the library to go away.
  const std::string log = Text(ReadFileBytes(dir_.Path() + "/files.log"));
  // 32768 is kFileModeBinary in decimal, the default mode that the fixture's Open passes.
  EXPECT_NE(log.find(" : Opening file [Sound/Effects/Shot.wav] in mode 32768 handle 2\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" : Reading 4 bytes of file 2\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" : Closing file 2 \n"), std::string::npos) << log;
}

TEST_F(FileLibraryTest, TheIOProcedureReadsThroughTheGlobalLibrary) {
  // The procedure has no parameter for a library and finds it through this global. It is cleared
  // at the end because lib_ goes away with the fixture.
  GlobalFileLibrary = &lib_;
  ASSERT_EQ(InstallMmioIOProc(kFileLibraryFourCC, &FileLibraryIOProc), &FileLibraryIOProc);
  MmioIOProc proc = FindMmioIOProc(kFileLibraryFourCC);
  ASSERT_NE(proc, nullptr);
  // Carries the open file from one message to the next, so the same object must go with the open,
  // the reads, the seek and the close.
  MmioInfo info;
  // The name uses the "QPKF+wav" form, yet the entry opened is Shot.wav, whose 140 bytes explain
  // the reads of 100, 40 and 0 below.
  ASSERT_EQ(proc(&info, MMIOM_OPEN, reinterpret_cast<intptr_t>("Sound/Effects/Shot.QPKF+wav"), 0), 0);
  uint8_t buffer[200];
  EXPECT_EQ(proc(&info, MMIOM_READ, reinterpret_cast<intptr_t>(buffer), 100), 100);
  EXPECT_EQ(info.diskOffset, 100);
  EXPECT_EQ(proc(&info, MMIOM_READ, reinterpret_cast<intptr_t>(buffer), 100), 40) << "the last, short read";
  EXPECT_EQ(proc(&info, MMIOM_READ, reinterpret_cast<intptr_t>(buffer), 100), 0);
  EXPECT_EQ(proc(&info, MMIOM_SEEK, 20, 0), 20);
  // 7 is no known seek origin; the answer is -1 and not a position.
  EXPECT_EQ(proc(&info, MMIOM_SEEK, 20, 7), -1);
  EXPECT_EQ(proc(&info, MMIOM_CLOSE, 0, 0), 0);
  EXPECT_EQ(proc(&info, MMIOM_WRITE, 0, 0), -1);
  MmioInfo missing;
  EXPECT_EQ(proc(&missing, MMIOM_OPEN, reinterpret_cast<intptr_t>("none.QPKF+wav"), 0), MMIOERR_CANNOTOPEN);
  EXPECT_TRUE(RemoveMmioIOProc(kFileLibraryFourCC));
  EXPECT_FALSE(RemoveMmioIOProc(kFileLibraryFourCC));
  GlobalFileLibrary = nullptr;
}

TEST_F(FileLibraryTest, ThreadsReadEntriesAtOnce) {
  std::vector<std::thread> threads;
  // Sized before any thread starts, and each thread counts in its own element, so the counters
  // need no lock.
  std::vector<int> good(files_.size(), 0);
  for (size_t t = 0; t < files_.size(); ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        const int32_t h = Open(files_[t].path.c_str());
        // All threads share one archive file. If one thread's seek came between another's seek and
        // read, bytes of the wrong entry would arrive and the round would not count.
        if (h && ReadAll(h, 29) == files_[t].bytes) ++good[t];
        lib_.Close(h);
      }
    });
  for (std::thread& t : threads) t.join();
  for (size_t t = 0; t < files_.size(); ++t) EXPECT_EQ(good[t], 20) << files_[t].path;
}

TEST(PackArchiveReader, DamagedArchivesAreRefusedWithTheReason) {
  std::vector<uint8_t> good;
  std::string error;
  ASSERT_TRUE(BuildPackArchive({{"a/b.bin", Pattern(50, 1), false}, {"c.bin", Pattern(70, 2), true}}, good, error));
  PackArchive archive;
  ASSERT_TRUE(ParsePackArchive(good, good.size(), archive, error)) << error;
  // Copies the good archive and overwrites four bytes at `at`, lowest byte first. Offsets 4 and 12
  // are header fields, and 20 is the root's entry count, since the directory follows the header.
  auto with = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
    return b;
  };
  // An empty reason marks a blob that must be accepted.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "shorter than the 20-byte archive header"},
      {"not an archive", std::vector<uint8_t>(40, 'x'), "no \"QPKF\""},
      {"wrong version", with(4, 2), "archive version 2"},
      {"directory past the end", with(12, 100000), "lies outside"},
      {"huge entry count", with(20, 0x10000000u), "more than its bytes hold"},
      {"truncated data", std::vector<uint8_t>(good.begin(), good.end() - 10), "run past the end"},
      {"zero entries", with(20, 0), ""},
  };
  for (const Case& c : cases) {
    const bool ok = ParsePackArchive(c.bytes, c.bytes.size(), archive, error);
    if (!*c.reason) {
      EXPECT_TRUE(ok) << c.name << ": " << error;
      // The same archive object was filled by the good parse above, so an accepted blob must leave
      // only its own entries in it.
      EXPECT_TRUE(archive.root.entries.empty()) << c.name;
      continue;
    }
    EXPECT_FALSE(ok) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  // A directory record that points back at the root.
  std::vector<uint8_t> loop;
  ASSERT_TRUE(BuildPackArchive({{"d/x.bin", Pattern(4, 1), false}}, loop, error));
  // Comes to 27, where the child's record offset starts. Zero there names the directory's start,
  // the root's own record, and following it would never end.
  const size_t childOffset = 20 + 4 + 1 + 1 + 1;  // count, flags, length, "d"
  for (int i = 0; i < 4; ++i) loop[childOffset + size_t(i)] = 0;
  EXPECT_FALSE(ParsePackArchive(loop, loop.size(), archive, error));
  EXPECT_NE(error.find("used twice"), std::string::npos) << error;
  // The writer refuses paths it cannot store.
  EXPECT_FALSE(BuildPackArchive({{"a/../b", {}, false}}, good, error));
  EXPECT_FALSE(BuildPackArchive({{"x", {}, false}, {"x", {}, false}}, good, error));
  EXPECT_FALSE(BuildPackArchive({{"x", {}, false}, {"x/y", {}, false}}, good, error));
}

TEST(PackArchiveReader, AClaimedEntryCountCostsNothingBeforeItsEntriesAreRead) {
  // A 16 MB directory whose root claims the 2.4 million entries it could
  // hold, the first of them with an empty name: refused as cut short, not
  // an allocation for the claim (about 150 MB of entries).
  constexpr uint32_t kDirectorySize = 16u << 20;
  // The zero fill also supplies the empty name: byte 25, the first entry's name length, stays 0.
  std::vector<uint8_t> head(kPackArchiveHeaderSize + kDirectorySize, 0);
  const auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) head[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  std::memcpy(head.data(), "QPKF", 4);
  put(4, kPackArchiveVersion);
  put(8, uint32_t(kPackArchiveHeaderSize));
  put(12, kDirectorySize);
  put(16, uint32_t(head.size()));
  // The smallest entry takes 7 bytes: flags, name length, a one-letter name and a directory's
  // 4-byte offset. The claim is 2,396,744 entries, just what the size permits, so the count check
  // alone cannot refuse it.
  put(20, (kDirectorySize - 4) / 7);
  head[24] = uint8_t(kPackEntryFile);
  // The lambda's result tells the outcomes apart: 0 is the expected refusal, 2 an accepted
  // archive, 3 a refusal for another reason.
  const int code = RunWithAddressSpaceHeadroom(kReaderHeadroom, [&] {
    PackArchive archive;
    std::string why;
    if (ParsePackArchive(head, head.size(), archive, why)) return 2;
    return why.find("cut short") != std::string::npos ? 0 : 3;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
