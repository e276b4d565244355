// Materials that only pair a texture with a few flag bits (blend mode,
// clamping, own vertex colours) are shared through one cache: the first
// request of a (texture, flags) pair creates the material, later requests
// get the same one, and reference counts decide when it and its hold on
// the texture go away.
#pragma once

#include "render/material.h"

#include <cstdint>
#include <list>
#include <memory>

class Texture;

struct MaterialCacheEntry {
  std::unique_ptr<Material> material;
  int32_t references = 1;
};

class MaterialCache {
 public:
  MaterialCache() = default;
  MaterialCache(const MaterialCache&) = delete;
  MaterialCache& operator=(const MaterialCache&) = delete;
  // Frees the entries without touching texture counts: the texture manager
  // may already be gone. Clear first to give the textures back.
  ~MaterialCache() = default;

  // The shared material of the pair, created with one reference when absent;
  // an existing entry's count is left as it is.
  Material* GetMaterial(Texture* texture, uint32_t flags);
  // GetMaterial, then one more reference in every case.
  Material* AcquireMaterial(Texture* texture, uint32_t flags);
  // 1 when an entry holds the material (one reference added), else 0.
  int AddRef(const Material* material);
  // One reference less; the entry is destroyed (and 1 returned) when none is
  // left. 0 when references remain or no entry holds the material.
  int Release(const Material* material);
  // Destroys every entry whatever its count.
  void Clear();
  MaterialCacheEntry* FindEntry(const Texture* texture, uint32_t flags);

  // The count of an entry holding the material, or 0 when none does.
  int32_t ReferencesOf(const Material* material) const;
  size_t size() const { return entries_.size(); }

 private:
  void DestroyEntry(MaterialCacheEntry& entry);

  std::list<MaterialCacheEntry> entries_;  // newest first
};

// The game's one cache (created by the game's managers).
extern MaterialCache* MaterialCacheInstance;
