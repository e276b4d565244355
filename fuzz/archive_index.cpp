// Fuzzes the archive index reader and entry unpacking. The input is read
// as a whole .gtz; then, when it starts with a DWORD n that fits, as a .str
// index of n bytes followed by the .gtz it indexes. Every entry found is
// unpacked through the lookup and the walk.
#include "resources/archive_data_source.h"
#include "resources/archive_tree.h"
#include "resources/mfc_archive.h"
#include "shell/debug_stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

void Quiet(const char*) {}

void Exercise(ArchiveTree& tree) {
  std::string path;
  int steps = 0;
  for (ArchiveEntry* e = tree.FirstEntry(path); e && steps < 1000; e = tree.NextEntry(e, path), ++steps) {
    tree.GetEntrySize(path);
    if (std::vector<uint8_t>* d = tree.GetEntryData(path)) d->clear();
  }
  for (const auto& root : tree.Roots()) {
    for (const auto& e : root->entries) {
      if (std::vector<uint8_t>* d = e->GetData()) d->clear();
      tree.GetEntryData(ArchiveTree::FullPath(*e));
    }
  }
  tree.CountEntries();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LogHook = &Quiet;
  try {
    ArchiveReader ar(data, size, "fuzz.gtz");
    ArchiveTree tree;
    tree.Serialize(ar, nullptr);
    Exercise(tree);
  } catch (const ArchiveException&) {
  }
  if (size < 4) return 0;
  const size_t n = size_t(data[0]) | (size_t(data[1]) << 8) | (size_t(data[2]) << 16) | (size_t(data[3]) << 24);
  if (n > size - 4) return 0;
  try {
    ArchiveReader ar(data + 4, n, "fuzz.str");
    ArchiveTree tree;
    tree.Serialize(ar, std::make_shared<MemoryDataSource>(std::vector<uint8_t>(data + 4 + n, data + size), "fuzz.gtz"));
    Exercise(tree);
  } catch (const ArchiveException&) {
  }
  return 0;
}
