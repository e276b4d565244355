// The file library's archive: a directory tree of files held in one file,
// each stored plainly or as a compressed (LZSS) stream. The layout on disk
// is ours (all numbers little-endian):
//
//   0  "QPKF"            magic
//   4  u32 version       1
//   8  u32 directory offset, 12 u32 directory size   (from the file start)
//  16  u32 data base     where the entries' offsets count from
//   directory records, the root first; each record:
//      u32 entry count, then per entry: u8 flags (1 directory, 2 file),
//      u8 name length (1..255), the name (no '/', '\' or NUL), then
//      a directory: u32 offset of its record (from the directory start);
//      a file: u32 size, u32 packed size (0: stored), u32 offset.
//
// The reader checks every count, name and range against the bytes before
// it builds the runtime tree, whose entries it sorts by name without
// regard to ASCII case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr uint32_t kPackArchiveVersion = 1;
inline constexpr size_t kPackArchiveHeaderSize = 20;
inline constexpr int kPackMaxDepth = 64;

// Entry flags.
inline constexpr uint32_t kPackEntryDirectory = 0x1;
inline constexpr uint32_t kPackEntryFile = 0x2;

struct PackFileEntry {
  uint32_t size = 0;        // bytes once read (uncompressed)
  uint32_t compressed = 0;  // bytes of the compressed stream; 0 when stored
  uint32_t offset = 0;      // from the archive base
};

struct PackDirectory;

struct PackDirEntry {
  std::string name;
  uint32_t flags = 0;
  std::unique_ptr<PackDirectory> directory;  // flags & kPackEntryDirectory
  PackFileEntry file;                        // flags & kPackEntryFile
};

// Entries sorted by name without regard to ASCII case.
struct PackDirectory {
  std::vector<PackDirEntry> entries;
};

struct PackArchive {
  PackDirectory root;
  uint32_t base = 0;  // archive base
};

// The header and directory of an archive of `fileSize` bytes whose first
// bytes are `head` (at least up to the directory's end). False with the
// reason when anything is out of place.
bool ParsePackArchive(const std::vector<uint8_t>& head, uint64_t fileSize, PackArchive& archive,
                      std::string& error);

// Reads the directory of the archive file at `path` (host path).
bool ReadPackArchive(const std::string& path, PackArchive& archive, std::string& error);

// Writing: files by their paths inside the archive ("Sound/menus/a.wav",
// '/' between components).
struct PackSource {
  std::string path;
  std::vector<uint8_t> bytes;
  bool compress = false;  // stored as an LZSS stream
};
// The archive bytes; false with the reason for an unusable path, two files
// of one path, or a file where a directory goes.
bool BuildPackArchive(const std::vector<PackSource>& files, std::vector<uint8_t>& out, std::string& error);

// Every file of the tree as "dir/sub/name" with its entry, in tree order.
void ListPackFiles(const PackDirectory& directory, std::vector<std::pair<std::string, PackFileEntry>>& out,
                   const std::string& prefix = "");

// Case-blind ASCII comparison of the sort order.
int ComparePackNames(const std::string& a, const std::string& b);
