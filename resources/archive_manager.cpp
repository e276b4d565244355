// The list of registered archives; see archive_manager.h.
#include "resources/archive_manager.h"

// Keeps the registered archives in a list that owns them, with current_ pointing at the selected
// one or null. New archives go to the front, so when two share a name, lookup and closing reach
// the newer one first. Pointers handed out survive changes to the list until their own archive is
// closed.
PackedArchive* ArchiveManager::AddArchive(const std::string& name, const std::string& gtzPath,
                                          const std::string& strPath) {
  auto archive = std::make_unique<PackedArchive>(name, gtzPath, strPath);
  PackedArchive* p = archive.get();
  archives_.insert(archives_.begin(), std::move(archive));
  return p;
}

PackedArchive* ArchiveManager::FindArchive(std::string_view name) const {
  for (const auto& a : archives_)
    if (a->Name() == name) return a.get();
  return nullptr;
}

int ArchiveManager::SelectArchive(std::string_view name) {
  // An unknown name clears the selection, whereas SelectArchiveByTree leaves it as it was when
  // nothing matches.
  current_ = FindArchive(name);
  return current_ ? 1 : 0;
}

int ArchiveManager::SelectArchiveByTree(const ArchiveTree* tree) {
  for (const auto& a : archives_) {
    if (&a->Tree() == tree) {
      current_ = a.get();
      return 1;
    }
  }
  return 0;
}

int ArchiveManager::CloseArchive(std::string_view name) {
  for (auto it = archives_.begin(); it != archives_.end(); ++it) {
    if ((*it)->Name() == name) {
      // Must come before the erase, which destroys the archive current_ may point at.
      if (current_ == it->get()) current_ = nullptr;
      archives_.erase(it);
      return 1;
    }
  }
  return 0;
}

void ArchiveManager::CloseAll() {
  current_ = nullptr;
  archives_.clear();
}

ArchiveManager& TheArchiveManager() {
  static ArchiveManager* manager = new ArchiveManager;  // never destroyed: users may outlive statics
  return *manager;
}

ArchiveManager* ArchiveManagerInstance = nullptr;
