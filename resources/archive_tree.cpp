// Reading an archive index into the tree, and unpacking an entry.
#include "resources/archive_tree.h"

#include "platform/ascii.h"
#include "resources/mfc_archive.h"
#include "shell/debug_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// deflate never shrinks data by more than this factor; an unpacked size
// beyond it cannot come from the packed bytes.
constexpr uint64_t kMaxInflateRatio = 1032;

// Root names are compared exactly and sub-directory names without ASCII case, as the two callers
// pass `exact`.
bool NameTaken(const std::vector<std::unique_ptr<ArchiveDirectory>>& list, const std::string& name,
               bool exact) {
  for (const auto& d : list) {
    if (exact ? d->name == name : EqualsNoCaseAscii(d->name, name)) return true;
  }
  return false;
}

// A second directory named like one already in the list becomes Name0,
// a third Name1, and so on.
void MakeNameUnique(const std::vector<std::unique_ptr<ArchiveDirectory>>& list, std::string& name,
                    bool exact) {
  const size_t length = name.size();
  for (unsigned n = 0; NameTaken(list, name, exact); ++n) {
    // Cuts off the suffix of the last try: with NAME and NAME0 taken the next try is NAME1, not
    // NAME01.
    name.resize(length);
    name += std::to_string(n);
  }
}

void NoteDamage(const std::string& file, const ArchiveEntry& e, const char* what) {
  DebugStream << file << ": entry " << e.name << " " << what << " (offset " << e.dataOffset
              << ", " << e.KeptSize() << " bytes); it is left out\n";
}

void FinishList(std::vector<std::unique_ptr<ArchiveDirectory>>& list, ArchiveDirectory* parent) {
  // Runs once all siblings are read, since `index` must be the position after the reversal.
  std::reverse(list.begin(), list.end());
  for (size_t i = 0; i < list.size(); ++i) {
    list[i]->index = i;
    list[i]->parent = parent;
  }
}

}  // namespace

void ArchiveTree::Serialize(ArchiveReader& ar, std::shared_ptr<ArchiveDataSource> dataFile) {
  // Both members are set before any entry is read, because ReadEntry uses them. The tree's share
  // keeps the source alive for the raw `file` pointers in its entries.
  dataFile_ = std::move(dataFile);
  fileName_ = dataFile_ ? dataFile_->Name() : ar.FileName();
  for (uint32_t n = ar.ReadDword(); n > 0; --n) {
    std::unique_ptr<ArchiveDirectory> root = ReadDirectory(ar, 1);
    MakeNameUnique(roots_, root->name, true);
    roots_.push_back(std::move(root));
  }
  FinishList(roots_, nullptr);
}

std::unique_ptr<ArchiveDirectory> ArchiveTree::ReadDirectory(ArchiveReader& ar, int depth) {
  // Roots are depth 1, so 256 levels pass and the 257th fails. This bounds the recursion that a
  // damaged index can cause.
  if (depth > kMaxDepth) ar.Fail(ArchiveException::kBadFormat, "directories nested too deep");
  auto dir = std::make_unique<ArchiveDirectory>();
  // Both counts stand before the name in the stream, then come all entries, then all
  // sub-directories; these reads must keep that order.
  uint32_t entryCount = ar.ReadDword();
  uint32_t subCount = ar.ReadDword();
  dir->name = ar.ReadString();
  for (uint32_t i = 0; i < entryCount; ++i) {
    std::unique_ptr<ArchiveEntry> e = ReadEntry(ar);
    e->directory = dir.get();
    dir->entries.push_back(std::move(e));
  }
  for (uint32_t i = 0; i < subCount; ++i) {
    std::unique_ptr<ArchiveDirectory> sub = ReadDirectory(ar, depth + 1);
    // Renaming goes in file order, before the reversal: "A" then "a" become "A" and "a0", and the
    // finished list holds "a0" first.
    MakeNameUnique(dir->subdirectories, sub->name, false);
    dir->subdirectories.push_back(std::move(sub));
  }
  std::reverse(dir->entries.begin(), dir->entries.end());
  for (size_t i = 0; i < dir->entries.size(); ++i) dir->entries[i]->index = i;
  FinishList(dir->subdirectories, dir.get());
  return dir;
}

std::unique_ptr<ArchiveEntry> ArchiveTree::ReadEntry(ArchiveReader& ar) {
  auto e = std::make_unique<ArchiveEntry>();
  e->type = ar.ReadByte();
  e->name = ar.ReadString();
  e->secondName = ar.ReadString();
  e->timeStamp = ar.ReadTime();
  // A stored entry has a single size in the index; any other type has the packed size first, then
  // the unpacked one.
  if (e->IsStored()) {
    e->unpackedSize = e->packedSize = ar.ReadDword();
  } else {
    e->packedSize = ar.ReadDword();
    e->unpackedSize = ar.ReadDword();
  }
  e->dataOffset = ar.ReadDword();
  const uint32_t kept = e->KeptSize();
  // Checked here so that GetData never sizes its buffer from an impossible number: 10 packed bytes
  // allow at most 10320 unpacked. A damaged entry still stays in its directory's list.
  if (!e->IsStored() && e->unpackedSize > uint64_t(e->packedSize) * kMaxInflateRatio) {
    e->damaged = true;
    NoteDamage(fileName_, *e, "cannot unpack to the size its index gives");
  }
  if (dataFile_) {
    e->file = dataFile_.get();
    // The sum needs 64 bits: offset 0xFFFFFFF0 plus 0x20 bytes would wrap to 0x10 in 32 bits and
    // pass.
    if (uint64_t(e->dataOffset) + kept > dataFile_->Size()) {
      e->damaged = true;
      NoteDamage(fileName_, *e, "lies past the end of the archive");
    }
  } else {
    // The bytes follow in the stream; a short tail leaves the entry out.
    e->kept.resize(std::min<size_t>(kept, ar.Remaining()));
    // The bytes are read even for an entry already marked damaged, because the next record starts
    // right after them.
    ar.ReadAvailable(e->kept.data(), e->kept.size());
    e->loaded = true;
    if (e->kept.size() < kept) {
      e->damaged = true;
      e->kept.clear();
      NoteDamage(fileName_, *e, "lies past the end of the archive");
    }
  }
  if (e->damaged) e->kept.shrink_to_fit();
  return e;
}

std::vector<uint8_t>* ArchiveEntry::GetData() {
  if (damaged) return nullptr;
  if (!loaded) {
    kept.resize(KeptSize());
    if (!file || !file->ReadAt(dataOffset, kept.data(), kept.size())) {
      // A failed read is final: later calls return null at once without trying the file again.
      damaged = true;
      kept.clear();
      kept.shrink_to_fit();
      DebugStream << (file ? file->Name() : std::string("archive")) << ": entry " << name
                  << " cannot be read; it is left out\n";
      return nullptr;
    }
    loaded = true;
  }
  if (IsStored()) {
    // A copy, because the caller empties `buffer` while `kept` must serve the next request.
    buffer = kept;
    return &buffer;
  }
  buffer.resize(unpackedSize);
  // Goes in as the room in `buffer` and comes back as the number of bytes unpacked.
  uLongf length = unpackedSize;
  Bytef spare = 0;  // zlib wants a destination even for an empty entry
  int result = uncompress(buffer.empty() ? &spare : buffer.data(), &length, kept.data(), uLong(kept.size()));
  // Data longer than `unpackedSize` fails here too. The entry is not marked damaged, so the next
  // call unpacks again.
  if (result != Z_OK) {
    buffer.clear();
    return nullptr;
  }
  unpackedSize = uint32_t(length);
  return &buffer;
}
