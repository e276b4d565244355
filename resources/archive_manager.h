// The registered packed archives and the current one, through which every
// loader reads its files ("select the archive, then read").
#pragma once

#include "resources/packed_archive.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ArchiveManager {
 public:
  // Registers an archive (an empty `strPath` means no index file). The
  // current archive does not change.
  PackedArchive* AddArchive(const std::string& name, const std::string& gtzPath, const std::string& strPath);
  // Makes the newest archive of that name (exact comparison) current and
  // returns 1; with no such archive none is current and the result is 0.
  int SelectArchive(std::string_view name);
  int SelectArchiveByTree(const ArchiveTree* tree);
  PackedArchive* FindArchive(std::string_view name) const;
  // Closes the newest archive of that name; 0 when there is none.
  int CloseArchive(std::string_view name);
  void CloseAll();

  PackedArchive* Current() const { return current_; }
  ArchiveTree* CurrentTree() const { return current_ ? &current_->Tree() : nullptr; }

 private:
  std::vector<std::unique_ptr<PackedArchive>> archives_;  // newest first
  PackedArchive* current_ = nullptr;
};

// The game's one archive manager; lives until the program ends.
ArchiveManager& TheArchiveManager();
// Points at it while the game's managers exist (set and cleared by them).
extern ArchiveManager* ArchiveManagerInstance;
