// The shared (texture, flags) materials: a list of entries, newest first,
// each owning its material and counting its users.
#include "render/material_cache.h"

#include "image/texture/texture_manager.h"

// Keeps a singly linked list in which each entry owns one material, looked up by exact flags and
// texture pointer. A lookup that misses links a new entry at the head, and the entry's count then
// decides its life: Release unlinks and destroys it at 0, while Clear empties the list regardless
// of counts. A material pointer handed out is valid only until its entry is destroyed.
MaterialCache* MaterialCacheInstance = nullptr;

MaterialCache::~MaterialCache() { Clear(); }

MaterialCacheEntry* MaterialCache::FindEntry(const Texture* texture, uint32_t flags) {
  for (MaterialCacheEntry* e = head_; e; e = e->next)
    if (e->material->flags == flags && e->material->texture == texture) return e;
  return nullptr;
}

Material* MaterialCache::GetMaterial(Texture* texture, uint32_t flags) {
  if (MaterialCacheEntry* found = FindEntry(texture, flags)) return found->material.get();
  auto entry = std::make_unique<MaterialCacheEntry>();
  entry->material = std::make_unique<Material>();
  Material& m = *entry->material;
  m.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  m.flags = flags;
  m.alphaReference = 0;
  m.texture = texture;
  entry->holdsTexture = texture && GlobalTextureManager && GlobalTextureManager->AddRef(texture) == 1;
  entry->next = head_;
  head_ = entry.release();
  return head_->material.get();
}

Material* MaterialCache::AcquireMaterial(Texture* texture, uint32_t flags) {
  Material* material = GetMaterial(texture, flags);
  // A new pair is created with count 1 and so leaves here with 2. FindEntry cannot answer null,
  // because GetMaterial has just found or linked the pair.
  ++FindEntry(texture, flags)->references;
  return material;
}

int MaterialCache::AddRef(const Material* material) {
  for (MaterialCacheEntry* e = head_; e; e = e->next) {
    if (e->material.get() != material) continue;
    ++e->references;
    return 1;
  }
  return 0;
}

int MaterialCache::Release(const Material* material) {
  for (MaterialCacheEntry** link = &head_; *link; link = &(*link)->next) {
    MaterialCacheEntry* e = *link;
    if (e->material.get() != material) continue;
    // With references left, the scan runs on, meets no second owner and ends at the 0 below.
    if (--e->references > 0) continue;
    *link = e->next;
    DestroyEntry(e);
    return 1;
  }
  return 0;
}

void MaterialCache::Clear() {
  while (MaterialCacheEntry* e = head_) {
    head_ = e->next;
    DestroyEntry(e);
  }
}

void MaterialCache::DestroyEntry(MaterialCacheEntry* entry) {
  // Frees the entry on return, after the texture pointer has been read from its material.
  std::unique_ptr<MaterialCacheEntry> owned(entry);
  if (owned->holdsTexture && GlobalTextureManager) GlobalTextureManager->Release(owned->material->texture);
}
