// Builds packed archives: the .gtz with every entry's bytes behind its data
// offset, and the matching .str index without them. Each file is stored or
// compressed with zlib, whichever is smaller (or as the caller forces).
// Used by `kvxdata archive pack`, the tests' fixtures and the demo data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ArchiveSourceFile {
  enum class Storage { kAuto, kStored, kCompressed };

  std::string name;
  std::vector<uint8_t> bytes;
  Storage storage = Storage::kAuto;
  std::string secondName;
  uint32_t timeStamp = 0;
  uint8_t compressedType = 2;  // any type other than 1 means compressed
  // Fixtures: write these bytes as the compressed stream, with this
  // unpacked size, instead of compressing `bytes`.
  std::optional<std::vector<uint8_t>> rawPacked;
  uint32_t rawUnpackedSize = 0;
};

// Directories and files in the order they are written to the file (the
// reader's lists hold them the other way round).
struct ArchiveSourceDirectory {
  std::string name;
  std::vector<ArchiveSourceFile> files;
  std::vector<ArchiveSourceDirectory> subdirectories;

  ArchiveSourceDirectory& AddDirectory(std::string dirName);
  ArchiveSourceFile& AddFile(std::string fileName, std::vector<uint8_t> content,
                             ArchiveSourceFile::Storage storage = ArchiveSourceFile::Storage::kAuto);
  ArchiveSourceFile& AddFile(std::string fileName, std::string_view content,
                             ArchiveSourceFile::Storage storage = ArchiveSourceFile::Storage::kAuto);
};

struct BuiltArchive {
  std::vector<uint8_t> gtz;
  std::vector<uint8_t> str;  // the index alone; offsets point into gtz
};

// `storeOnly` stores every file that is not forced to compression.
// Throws std::runtime_error when the archive would pass 4 GiB.
BuiltArchive BuildArchive(const std::vector<ArchiveSourceDirectory>& roots, bool storeOnly = false);
