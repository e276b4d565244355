// The directory tree of one packed archive (.gtz, optionally indexed by a
// .str): directories and file entries read from the index, path lookup,
// unpacking of an entry (stored or zlib-compressed) and the entry walk.
#pragma once

#include "resources/archive_data_source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ArchiveReader;
struct ArchiveDirectory;

struct ArchiveEntry {
  static constexpr uint8_t kStored = 1;  // every other type is compressed

  uint8_t type = kStored;
  std::string name;
  std::string secondName;  // kept with the entry, not used by the game
  uint32_t timeStamp = 0;
  uint32_t unpackedSize = 0;
  uint32_t packedSize = 0;  // equals unpackedSize for a stored entry
  uint32_t dataOffset = 0;
  // The bytes as they stand in the archive: the file, or its zlib stream.
  std::vector<uint8_t> kept;
  // Receives the unpacked bytes on each request; the caller empties it.
  std::vector<uint8_t> buffer;
  bool loaded = false;
  // The kept bytes do not lie within the .gtz (or cannot unpack to the size
  // the index gives): the entry is absent.
  bool damaged = false;
  ArchiveDataSource* file = nullptr;  // where unloaded kept bytes are read from
  ArchiveDirectory* directory = nullptr;
  size_t index = 0;  // position in its directory's list

  bool IsStored() const { return type == kStored; }
  uint32_t KeptSize() const { return IsStored() ? unpackedSize : packedSize; }
  // The unpacked bytes in `buffer`, or null when absent.
  std::vector<uint8_t>* GetData();
};

struct ArchiveDirectory {
  std::string name;
  ArchiveDirectory* parent = nullptr;  // null for a root
  size_t index = 0;                    // position in its parent's (or the roots') list
  // Both lists are in list order: the reverse of the file's order, since
  // every item is linked in at the head.
  std::vector<std::unique_ptr<ArchiveEntry>> entries;
  std::vector<std::unique_ptr<ArchiveDirectory>> subdirectories;
};

class ArchiveTree {
 public:
  // Directories nested deeper than this are damage, not data.
  static constexpr int kMaxDepth = 256;

  ArchiveTree() = default;
  ArchiveTree(const ArchiveTree&) = delete;
  ArchiveTree& operator=(const ArchiveTree&) = delete;

  // Reads the index. With `dataFile` (the open .gtz, the index coming from
  // its .str) entries stay unloaded and read their bytes from it on demand;
  // without one each entry's bytes follow it in the stream and are read now.
  // Throws ArchiveException when the index ends early.
  void Serialize(ArchiveReader& ar, std::shared_ptr<ArchiveDataSource> dataFile);

  // The entry's unpacked bytes (owned by the entry; empty them after use),
  // or null when absent.
  std::vector<uint8_t>* GetEntryData(std::string_view path);
  // The unpacked size, 0 when absent.
  uint32_t GetEntrySize(std::string_view path);
  // The entry `path` names, or null; selects its directory as a side effect.
  ArchiveEntry* FindEntry(std::string_view path);

  void SelectDirectory(std::string_view directoryPath);
  std::vector<uint8_t>* GetEntryDataInDir(std::string_view fileName);
  ArchiveEntry* FindEntryInDir(std::string_view fileName);
  ArchiveDirectory* SelectedDirectory() const { return selected_; }

  size_t CountEntries() const;
  // The walk: FirstEntry gives the first entry of the directory reached by
  // following first sub-directories from the first root, with the path
  // "<that directory>\<entry>"; NextEntry gives the entry after `entry` in
  // list order (a directory's entries, then its sub-directories), with its
  // full path from the root. Null at the end.
  ArchiveEntry* FirstEntry(std::string& path) const;
  ArchiveEntry* NextEntry(const ArchiveEntry* entry, std::string& path) const;

  const std::vector<std::unique_ptr<ArchiveDirectory>>& Roots() const { return roots_; }
  // The name of the file the index came from (for messages).
  const std::string& FileName() const { return fileName_; }
  // The full path of an entry from its root, with backslashes.
  static std::string FullPath(const ArchiveEntry& entry);

 private:
  std::unique_ptr<ArchiveDirectory> ReadDirectory(ArchiveReader& ar, int depth);
  std::unique_ptr<ArchiveEntry> ReadEntry(ArchiveReader& ar);

  std::vector<std::unique_ptr<ArchiveDirectory>> roots_;
  ArchiveDirectory* selected_ = nullptr;
  std::shared_ptr<ArchiveDataSource> dataFile_;
  std::string fileName_;
};
