// Writing .gtz and .str files; see archive_builder.h.
#include "resources/archive_builder.h"

#include "resources/mfc_archive.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Serialises a tree of source directories into two byte streams at once: the .gtz with the file
// contents, and the .str with the same records but no contents. BuildArchive writes the root count
// and hands each root to WriteDirectory, which recurses and calls WriteFile for each file. Both
// writers advance together through the shared Writers, so record fields must go to both in the
// same order.
struct Writers {
  ArchiveWriter gtz;
  ArchiveWriter str;
  bool storeOnly;
};

void Check(const Writers& w) {
  if (w.gtz.Position() > 0xFFFFFFFFull) throw std::runtime_error("archive larger than 4 GiB");
}

void WriteFile(Writers& w, const ArchiveSourceFile& f) {
  using Storage = ArchiveSourceFile::Storage;
  std::vector<uint8_t> packed;
  uint32_t unpacked = uint32_t(f.bytes.size());
  bool compressed = false;
  // Prepared bytes win over both the storage mode and storeOnly and go out as they are.
  if (f.rawPacked) {
    packed = *f.rawPacked;
    unpacked = f.rawUnpackedSize;
    compressed = true;
  } else if (f.storage == Storage::kCompressed || (f.storage == Storage::kAuto && !w.storeOnly && !f.bytes.empty())) {
    uLongf length = compressBound(uLong(f.bytes.size()));
    packed.resize(length);
    if (compress2(packed.data(), &length, f.bytes.data(), uLong(f.bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
      throw std::runtime_error("zlib could not compress " + f.name);
    packed.resize(length);
    // In automatic mode compression must save at least one byte: 100 bytes packed to 100 are
    // stored, packed to 99 they stay compressed. kCompressed keeps the packed form even when it is
    // larger.
    compressed = f.storage == Storage::kCompressed || packed.size() < f.bytes.size();
  }
  const std::vector<uint8_t>& data = compressed ? packed : f.bytes;
  for (ArchiveWriter* a : {&w.gtz, &w.str}) {
    a->WriteByte(compressed ? f.compressedType : 1);
    a->WriteString(f.name);
    a->WriteString(f.secondName);
    a->WriteTime(f.timeStamp);
    a->WriteDword(uint32_t(data.size()));
    // Only compressed records have this field, so a reader needs the type byte to know the
    // record's layout.
    if (compressed) a->WriteDword(unpacked);
  }
  // The data offset is the absolute position of the bytes in the .gtz,
  // just behind the offset field itself.
  const uint32_t offset = uint32_t(w.gtz.Position() + 4);
  // With this field at position 100 the data starts at 104, and both streams receive 104: the
  // .str's own position plays no part.
  w.gtz.WriteDword(offset);
  w.str.WriteDword(offset);
  w.gtz.WriteBytes(data.data(), data.size());
  Check(w);
}

void WriteDirectory(Writers& w, const ArchiveSourceDirectory& d) {
  for (ArchiveWriter* a : {&w.gtz, &w.str}) {
    a->WriteDword(uint32_t(d.files.size()));
    a->WriteDword(uint32_t(d.subdirectories.size()));
    a->WriteString(d.name);
  }
  for (const ArchiveSourceFile& f : d.files) WriteFile(w, f);
  for (const ArchiveSourceDirectory& s : d.subdirectories) WriteDirectory(w, s);
}

}  // namespace

// The returned reference holds only until the next directory is added to the same parent, since
// the vector may move its elements.
ArchiveSourceDirectory& ArchiveSourceDirectory::AddDirectory(std::string dirName) {
  subdirectories.push_back({});
  subdirectories.back().name = std::move(dirName);
  return subdirectories.back();
}

ArchiveSourceFile& ArchiveSourceDirectory::AddFile(std::string fileName, std::vector<uint8_t> content,
                                                   ArchiveSourceFile::Storage storage) {
  files.push_back({});
  files.back().name = std::move(fileName);
  files.back().bytes = std::move(content);
  files.back().storage = storage;
  return files.back();
}

ArchiveSourceFile& ArchiveSourceDirectory::AddFile(std::string fileName, std::string_view content,
                                                   ArchiveSourceFile::Storage storage) {
  return AddFile(std::move(fileName), std::vector<uint8_t>(content.begin(), content.end()), storage);
}

BuiltArchive BuildArchive(const std::vector<ArchiveSourceDirectory>& roots, bool storeOnly) {
  Writers w{{}, {}, storeOnly};
  w.gtz.WriteDword(uint32_t(roots.size()));
  w.str.WriteDword(uint32_t(roots.size()));
  for (const ArchiveSourceDirectory& r : roots) WriteDirectory(w, r);
  return {std::move(w.gtz.Bytes()), std::move(w.str.Bytes())};
}
