// Path lookup inside an archive tree and the walk over its entries. Inside
// an archive, names compare without regard to ASCII case; a path splits at
// backslashes, or at slashes when it has no backslash.
#include "resources/archive_tree.h"

#include "platform/ascii.h"

namespace {

// Resolves paths against the archive's directory tree and steps from entry to entry. Lookup by
// path is stateful: FindEntry passes the directory part to SelectDirectory, which stores the
// result in selected_, and FindEntryInDir then searches that directory alone. The getters that
// take a path go the same way, so they too can change what later lookups by bare file name see.
// When names in a list are equal, the first one is taken.
ArchiveDirectory* FindDirectory(const std::vector<std::unique_ptr<ArchiveDirectory>>& list,
                                std::string_view name) {
  for (const auto& d : list)
    if (EqualsNoCaseAscii(d->name, name)) return d.get();
  return nullptr;
}

// Splits off the first component: at the first backslash, or at the first
// slash when there is no backslash at all.
std::string_view TakeComponent(std::string_view& rest) {
  // The separator is chosen anew for what is left, so a/b\c/d yields a/b, then c, then d.
  size_t cut = rest.find('\\');
  if (cut == std::string_view::npos) cut = rest.find('/');
  std::string_view component = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  return component;
}

ArchiveEntry* FirstInSubtree(const ArchiveDirectory& dir) {
  if (!dir.entries.empty()) return dir.entries.front().get();
  for (const auto& sub : dir.subdirectories)
    if (ArchiveEntry* e = FirstInSubtree(*sub)) return e;
  return nullptr;
}

}  // namespace

void ArchiveTree::SelectDirectory(std::string_view directoryPath) {
  if (directoryPath.empty()) return;  // keeps the directory selected before
  std::string_view rest = directoryPath;
  ArchiveDirectory* dir = FindDirectory(roots_, TakeComponent(rest));
  while (dir && !rest.empty()) dir = FindDirectory(dir->subdirectories, TakeComponent(rest));
  // A component that is not found leaves selected_ null, and lookups by bare file name then fail
  // until another directory is selected.
  selected_ = dir;
}

ArchiveEntry* ArchiveTree::FindEntryInDir(std::string_view fileName) {
  if (!selected_) return nullptr;
  for (const auto& e : selected_->entries)
    if (EqualsNoCaseAscii(e->name, fileName)) return e.get();
  return nullptr;
}

ArchiveEntry* ArchiveTree::FindEntry(std::string_view path) {
  size_t cut = path.rfind('\\');
  if (cut == std::string_view::npos) cut = path.rfind('/');
  // A path without a separator finds nothing and leaves the selection alone.
  if (cut == std::string_view::npos) return nullptr;
  SelectDirectory(path.substr(0, cut));
  return FindEntryInDir(path.substr(cut + 1));
}

std::vector<uint8_t>* ArchiveTree::GetEntryDataInDir(std::string_view fileName) {
  ArchiveEntry* e = FindEntryInDir(fileName);
  return e ? e->GetData() : nullptr;
}

std::vector<uint8_t>* ArchiveTree::GetEntryData(std::string_view path) {
  ArchiveEntry* e = FindEntry(path);
  return e ? e->GetData() : nullptr;
}

uint32_t ArchiveTree::GetEntrySize(std::string_view path) {
  ArchiveEntry* e = FindEntry(path);
  // A result of 0 can mean a missing, a damaged or a truly empty entry.
  return e && !e->damaged ? e->unpackedSize : 0;
}

size_t ArchiveTree::CountEntries() const {
  size_t count = 0;
  std::vector<const ArchiveDirectory*> stack;
  for (const auto& r : roots_) stack.push_back(r.get());
  while (!stack.empty()) {
    const ArchiveDirectory* d = stack.back();
    stack.pop_back();
    count += d->entries.size();
    for (const auto& s : d->subdirectories) stack.push_back(s.get());
  }
  return count;
}

std::string ArchiveTree::FullPath(const ArchiveEntry& entry) {
  std::string path = entry.name;
  // Built from the entry outwards: x in b under the root r becomes b\x, then r\b\x.
  for (const ArchiveDirectory* d = entry.directory; d; d = d->parent) path = d->name + "\\" + path;
  return path;
}

ArchiveEntry* ArchiveTree::FirstEntry(std::string& path) const {
  if (roots_.empty()) return nullptr;
  const ArchiveDirectory* dir = roots_.front().get();
  while (!dir->subdirectories.empty()) dir = dir->subdirectories.front().get();
  if (dir->entries.empty()) return nullptr;
  ArchiveEntry* e = dir->entries.front().get();
  path = dir->name + "\\" + e->name;
  return e;
}

// Relies on index being the position of an entry or directory in the list that holds it. With a
// root r holding a (entry x) and b (entry y), the step from x finds nothing more in a, goes on to
// a's siblings, and returns y with the path r\b\y.
ArchiveEntry* ArchiveTree::NextEntry(const ArchiveEntry* entry, std::string& path) const {
  if (!entry || !entry->directory) return nullptr;
  const ArchiveDirectory* dir = entry->directory;
  ArchiveEntry* next = nullptr;
  if (entry->index + 1 < dir->entries.size()) next = dir->entries[entry->index + 1].get();
  for (size_t i = 0; !next && i < dir->subdirectories.size(); ++i)
    next = FirstInSubtree(*dir->subdirectories[i]);
  // Then the directories after this one, climbing towards the roots.
  for (const ArchiveDirectory* d = dir; !next && d; d = d->parent) {
    const auto& siblings = d->parent ? d->parent->subdirectories : roots_;
    // Starting just behind d keeps the walk from entering again the subtree it has left.
    for (size_t i = d->index + 1; !next && i < siblings.size(); ++i) next = FirstInSubtree(*siblings[i]);
  }
  if (next) path = FullPath(*next);
  return next;
}
