// The shared (texture, flags) materials and their reference counts.
#include "render/material_cache.h"

#include "image/texture/texture_manager.h"

MaterialCache* MaterialCacheInstance = nullptr;

MaterialCacheEntry* MaterialCache::FindEntry(const Texture* texture, uint32_t flags) {
  for (MaterialCacheEntry& e : entries_)
    if (e.material->flags == flags && e.material->texture == texture) return &e;
  return nullptr;
}

Material* MaterialCache::GetMaterial(Texture* texture, uint32_t flags) {
  if (MaterialCacheEntry* found = FindEntry(texture, flags)) return found->material.get();
  auto material = std::make_unique<Material>();
  material->diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  material->flags = flags;
  material->alphaReference = 0;
  material->texture = texture;
  if (texture && GlobalTextureManager) GlobalTextureManager->AddRef(texture);
  entries_.push_front(MaterialCacheEntry{std::move(material), 1});
  return entries_.front().material.get();
}

Material* MaterialCache::AcquireMaterial(Texture* texture, uint32_t flags) {
  Material* material = GetMaterial(texture, flags);
  ++FindEntry(texture, flags)->references;
  return material;
}

int MaterialCache::AddRef(const Material* material) {
  for (MaterialCacheEntry& e : entries_) {
    if (e.material.get() != material) continue;
    ++e.references;
    return 1;
  }
  return 0;
}

int MaterialCache::Release(const Material* material) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->material.get() != material) continue;
    if (--it->references > 0) return 0;
    DestroyEntry(*it);
    entries_.erase(it);
    return 1;
  }
  return 0;
}

void MaterialCache::Clear() {
  for (MaterialCacheEntry& e : entries_) DestroyEntry(e);
  entries_.clear();
}

int32_t MaterialCache::ReferencesOf(const Material* material) const {
  for (const MaterialCacheEntry& e : entries_)
    if (e.material.get() == material) return e.references;
  return 0;
}

void MaterialCache::DestroyEntry(MaterialCacheEntry& entry) {
  if (entry.material->texture && GlobalTextureManager) GlobalTextureManager->Release(entry.material->texture);
  entry.material.reset();
}
