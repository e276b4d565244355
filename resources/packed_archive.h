// One registered archive: its name, its tree and, while entries are read
// on demand (with a .str index), its open .gtz.
#pragma once

#include "resources/archive_tree.h"

#include <memory>
#include <string>

class PackedArchive {
 public:
  // Reads the index from `strPath` (entries then read from the .gtz as
  // they are asked for) or, when `strPath` is empty, the whole .gtz at
  // once. Paths are data paths relative to the game directory. A file that
  // cannot be opened stops the game (RaiseGameError); a damaged index
  // throws ArchiveException.
  PackedArchive(std::string name, const std::string& gtzPath, const std::string& strPath);

  const std::string& Name() const { return name_; }
  ArchiveTree& Tree() { return tree_; }

 private:
  std::string name_;
  ArchiveTree tree_;
};
