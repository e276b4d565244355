// kvxdata archive: packed archives through the game's own reader and writer.
//   archive list GTZ [--index STR]          PATH<TAB>stored|compressed<TAB>SIZE per entry
//   archive cat GTZ PATH [--index STR]      the entry's bytes, found as the game finds it
//   archive extract GTZ DIR [--index STR]   every entry below DIR
//   archive pack DIR OUT.gtz [--str OUT.str] [--store-only]
// GTZ, STR and DIR are paths on the disk.
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "resources/archive_builder.h"
#include "resources/archive_data_source.h"
#include "resources/archive_tree.h"
#include "resources/mfc_archive.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata archive list GTZ [--index STR]\n"
               "       kvxdata archive cat GTZ PATH [--index STR]\n"
               "       kvxdata archive extract GTZ DIR [--index STR]\n"
               "       kvxdata archive pack DIR OUT.gtz [--str OUT.str] [--store-only]\n");
  // Status 2 means a wrong command line; work that failed gives 1.
  return 2;
}

std::vector<uint8_t> ReadDiskFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string reason;
  // Failure becomes an exception, so callers need no check; KvxdataCommand_archive catches it and
  // prints the text.
  if (!platform::ReadInputFile(path, bytes, &reason)) throw std::runtime_error(path + ": " + reason);
  return bytes;
}

// Reads the tree as the game does: index from the .str with the .gtz open,
// or everything from the .gtz.
void LoadTree(ArchiveTree& tree, const std::string& gtz, const std::string& str) {
  if (str.empty()) {
    std::vector<uint8_t> bytes = ReadDiskFile(gtz);
    ArchiveReader ar(bytes, gtz);
    // With no data source the tree copies each entry's bytes into the entry, so `bytes` may go
    // when this function returns.
    tree.Serialize(ar, nullptr);
    return;
  }
  std::string reason;
  platform::InputFile f = platform::OpenInputFile(gtz, &reason);
  if (!f) throw std::runtime_error(gtz + ": " + reason);
  // The open file passes from `f` to the data source. The tree shares that source, so entries can
  // still read from it after this function returns.
  auto data = std::make_shared<FileDataSource>(f.release(), gtz);
  std::vector<uint8_t> index = ReadDiskFile(str);
  ArchiveReader ar(index, str);
  tree.Serialize(ar, std::move(data));
}

// Every entry in list order: a directory's entries, then its sub-directories.
void Walk(const ArchiveDirectory& dir, const std::function<void(ArchiveEntry&)>& visit) {
  // The directory is const but its entries are not, so a visitor may call GetData, which changes
  // the entry.
  for (const auto& e : dir.entries) visit(*e);
  for (const auto& s : dir.subdirectories) Walk(*s, visit);
}

int List(ArchiveTree& tree) {
  for (const auto& root : tree.Roots()) {
    Walk(*root, [](ArchiveEntry& e) {
      // The size is the one from the index; nothing is unpacked, and entries marked damaged are
      // listed as well.
      std::printf("%s\t%s\t%u\n", ArchiveTree::FullPath(e).c_str(), e.IsStored() ? "stored" : "compressed",
                  e.unpackedSize);
    });
  }
  return 0;
}

int Cat(ArchiveTree& tree, const std::string& path) {
  std::vector<uint8_t>* data = tree.GetEntryData(path);
  // Null covers both a path that is not in the tree and an entry that cannot be read or unpacked.
  if (!data) {
    std::fprintf(stderr, "kvxdata archive: %s: no entry %s\n", tree.FileName().c_str(), path.c_str());
    return 1;
  }
  if (!data->empty() && std::fwrite(data->data(), 1, data->size(), stdout) != data->size()) return 1;
  data->clear();
  // Output is buffered, so a write error such as a full disk may show only at the flush.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// A name that can stand as one component on the disk.
bool SafeComponent(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// A failed entry is reported and counted but does not stop the walk; one failure is enough for
// status 1.
int Extract(ArchiveTree& tree, const fs::path& outDir) {
  int failures = 0;
  std::set<std::string> written;
  for (const auto& root : tree.Roots()) {
    Walk(*root, [&](ArchiveEntry& e) {
      std::vector<std::string> parts{e.name};
      // Climbs from the entry to its root and puts each name in front: "a.txt" in "SUB" under
      // "ROOT" gives ROOT, SUB, a.txt.
      for (const ArchiveDirectory* d = e.directory; d; d = d->parent) parts.insert(parts.begin(), d->name);
      fs::path target = outDir;
      for (const std::string& p : parts) {
        // These names come from the archive, and ".." or a separator within one could lead out of
        // `outDir`. One refused part drops the whole entry.
        if (!SafeComponent(p)) {
          std::fprintf(stderr, "kvxdata archive: skipped %s: unsafe name\n", ArchiveTree::FullPath(e).c_str());
          ++failures;
          return;
        }
        target /= p;
      }
      // The entry that the game's lookup finds (first in list order) wins.
      std::string key = target.string();
      if (written.count(key)) return;
      std::vector<uint8_t>* data = e.GetData();
      // The path is not recorded in `written` here, so a later entry of the same path still gets
      // its turn.
      if (!data) {
        std::fprintf(stderr, "kvxdata archive: skipped %s: cannot unpack\n", ArchiveTree::FullPath(e).c_str());
        ++failures;
        return;
      }
      std::error_code ec;
      // With `ec` a failure does not throw, which would end the whole walk; the write below
      // reports its own error.
      fs::create_directories(target.parent_path(), ec);
      std::string error;
      if (!platform::WriteFileAtomically(key, *data, &error)) {
        std::fprintf(stderr, "kvxdata archive: %s\n", error.c_str());
        ++failures;
      }
      data->clear();
      // Recorded even when the write failed, so a later duplicate cannot take the place of the
      // entry that lookup finds.
      written.insert(key);
    });
  }
  return failures ? 1 : 0;
}

// Directory contents sorted by name, written in reverse so that the
// reader's lists (which reverse the file) come out sorted.
std::vector<fs::directory_entry> SortedDescending(const fs::path& dir) {
  std::vector<fs::directory_entry> items;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) items.push_back(e);
  // directory_iterator gives no set order, so the sort also makes the order repeatable. Files a,
  // b, c are added as c, b, a and read back as a, b, c.
  std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.path().filename() > b.path().filename(); });
  return items;
}

void Collect(const fs::path& dir, ArchiveSourceDirectory& out) {
  const std::vector<fs::directory_entry> items = SortedDescending(dir);
  for (const auto& item : items) {
    std::string name = item.path().filename().string();
    if (item.is_directory()) {
      // The child is filled completely before the next one is added to `out`, so the returned
      // reference is not used after that.
      Collect(item.path(), out.AddDirectory(name));
    } else if (item.is_regular_file()) {
      // The whole content is held in memory until the archive is built. Items that are neither
      // directories nor regular files are passed over silently.
      out.AddFile(name, ReadDiskFile(item.path().string()));
    }
  }
}

int Pack(const fs::path& dir, const std::string& gtz, const std::string& str, bool storeOnly) {
  if (!fs::is_directory(dir)) throw std::runtime_error(dir.string() + ": is not a directory");
  const std::vector<fs::directory_entry> items = SortedDescending(dir);
  std::vector<ArchiveSourceDirectory> roots;
  for (const auto& item : items) {
    if (!item.is_directory()) {
      std::fprintf(stderr, "kvxdata archive: %s: an archive holds directories at its top; files there are left out\n",
                   item.path().string().c_str());
      continue;
    }
    // The new root is reached through back() and filled before the next push_back, which may move
    // the vector's elements.
    roots.push_back({});
    roots.back().name = item.path().filename().string();
    Collect(item.path(), roots.back());
  }
  BuiltArchive built = BuildArchive(roots, storeOnly);
  std::string error;
  // The .gtz goes first; the .str is written only when a path for it was given and the .gtz
  // succeeded.
  if (!platform::WriteFileAtomically(gtz, built.gtz, &error) || (!str.empty() && !platform::WriteFileAtomically(str, built.str, &error))) {
    std::fprintf(stderr, "kvxdata archive: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int KvxdataCommand_archive(int argc, char** argv) {
  // argv[1] is the verb, and every verb needs at least one argument after it. Options may stand
  // before, between or after the positional ones.
  if (argc < 3) return Usage();
  const std::string verb = argv[1];
  std::vector<std::string> positional;
  std::string index, strOut;
  bool storeOnly = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // An option that comes last without its value fails this test and reaches the "--" check
    // below: "list A.gtz --index" gives the usage text.
    if (a == "--index" && i + 1 < argc) {
      index = argv[++i];
    } else if (a == "--str" && i + 1 < argc) {
      strOut = argv[++i];
    } else if (a == "--store-only") {
      storeOnly = true;
    } else if (a.rfind("--", 0) == 0) {
      return Usage();
    } else {
      positional.push_back(a);
    }
  }
  try {
    if (verb == "pack") {
      // Options of the other verbs are refused rather than ignored: pack takes no --index, and the
      // reading verbs take neither --str nor --store-only.
      if (positional.size() != 2 || !index.empty()) return Usage();
      return Pack(positional[0], positional[1], strOut, storeOnly);
    }
    if (!strOut.empty() || storeOnly) return Usage();
    ArchiveTree tree;
    if (verb == "list" && positional.size() == 1) {
      LoadTree(tree, positional[0], index);
      return List(tree);
    }
    if (verb == "cat" && positional.size() == 2) {
      LoadTree(tree, positional[0], index);
      return Cat(tree, positional[1]);
    }
    if (verb == "extract" && positional.size() == 2) {
      LoadTree(tree, positional[0], index);
      return Extract(tree, positional[1]);
    }
  } catch (const std::exception& e) {
    // Also catches what the filesystem calls throw, for example a directory that cannot be listed
    // during pack.
    std::fprintf(stderr, "kvxdata archive: %s\n", e.what());
    return 1;
  }
  // Reached by an unknown verb or a wrong number of positional arguments, such as cat without
  // PATH.
  return Usage();
}
