// Texture directories, shared textures by name and their reference counts.
#include "image/texture/texture_manager.h"

#include "resources/archive_manager.h"

// Shares textures by file name within a current directory. SetDirectory selects it,
// UseCurrentArchive binds it to an archive, and GetTexture then finds or loads entries in it. A
// loaded texture starts with no references, and AddRef looks only in the current directory, while
// Release searches them all.
TextureManager* GlobalTextureManager = nullptr;

void TextureManager::SetDirectory(const std::string& path) {
  // The path starts out empty, so an equal path alone does not prove that a directory was
  // selected.
  if (currentPath_ == path && current_) return;
  currentPath_ = path;
  current_ = GetDirectory(path);
}

void TextureManager::UseCurrentArchive() {
  if (current_) current_->archive = TheArchiveManager().CurrentTree();
}

TextureDirectory* TextureManager::GetDirectory(const std::string& path) {
  for (TextureDirectory& d : directories_)
    if (d.path == path) return &d;
  // List nodes do not move, so current_ and directory pointers handed out earlier stay valid.
  directories_.emplace_front();
  directories_.front().path = path;
  return &directories_.front();
}

Texture* TextureManager::GetTexture(const std::string& fileName) {
  if (!current_) SetDirectory(currentPath_);
  for (TextureEntry& e : current_->entries)
    if (e.fileName == fileName) return e.texture.get();
  auto texture = std::make_unique<Texture>();
  LoadTexture(fileName, *texture);
  current_->entries.push_front(TextureEntry{fileName, std::move(texture), 0});
  return current_->entries.front().texture.get();
}

Texture* TextureManager::CreateDynamicTexture(uint32_t width, uint32_t height, const PixelFormat& format,
                                              uint32_t options) {
  auto texture = std::make_unique<Texture>();
  texture->surface.Initialize(width, height, format, options);
  // Filed without changing the current directory; the count starts at 1, so a single Release
  // destroys it.
  TextureDirectory* dir = GetDirectory(kDynamicTextureDirectory);
  dir->entries.push_front(TextureEntry{"", std::move(texture), 1});
  return dir->entries.front().texture.get();
}

int TextureManager::AddRef(Texture* texture) {
  if (!current_) return 0;
  for (TextureEntry& e : current_->entries) {
    if (e.texture.get() == texture) {
      ++e.referenceCount;
      return 1;
    }
  }
  return 0;
}

TextureEntry* TextureManager::FindEntry(const Texture* texture) {
  for (TextureDirectory& d : directories_)
    for (TextureEntry& e : d.entries)
      if (e.texture.get() == texture) return &e;
  return nullptr;
}

int TextureManager::Release(Texture* texture) {
  for (TextureDirectory& d : directories_) {
    for (auto it = d.entries.begin(); it != d.entries.end(); ++it) {
      if (it->texture.get() != texture) continue;
      // A count of 2 drops to 1 and the texture stays; one never given a reference goes from 0 to
      // -1 and is destroyed.
      if (--it->referenceCount > 0) return 0;
      d.entries.erase(it);
      return 1;
    }
  }
  return 0;
}

void TextureManager::ReleaseAllSurfaces() {
  // Only the surfaces go; the Texture objects remain, so pointers held by owners stay valid.
  for (TextureDirectory& d : directories_)
    for (TextureEntry& e : d.entries) e.texture->surface.Uninitialize();
}

void TextureManager::RestoreAll(bool restoreOnly) {
  for (TextureDirectory& d : directories_) {
    if (restoreOnly) {
      for (TextureEntry& e : d.entries) e.texture->surface.RestoreIfLost();
      continue;
    }
    if (!d.archive) continue;
    // LoadTexture relies on the current path and the current archive tree, so both are switched
    // before the entries reload. The last directory reloaded remains current.
    SetDirectory(d.path);
    TheArchiveManager().SelectArchiveByTree(d.archive);
    for (TextureEntry& e : d.entries) LoadTexture(e.fileName, *e.texture);
  }
}
