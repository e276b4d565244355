// Materials that only pair a texture with a few flag bits (blend mode,
// clamping, own vertex colours) are shared through one cache: the first
// request of a (texture, flags) pair creates the material, later requests
// get the same one, and reference counts decide when it and its hold on
// the texture go away.
//
// A request through GetMaterial for a pair that exists adds no reference.
// Every user that will Release a material must therefore hold a counted
// reference of its own (AcquireMaterial, or AddRef after GetMaterial);
// otherwise the first user to end would free a material others still draw
// with.
#pragma once

#include "render/material.h"

#include <cstdint>
#include <memory>

class Texture;

struct MaterialCacheEntry {
  std::unique_ptr<Material> material;
  int32_t references = 1;
  MaterialCacheEntry* next = nullptr;  // the next (older) entry
  // The texture manager took the cache's reference on the texture (it
  // counts only textures of its current directory); only such a reference
  // is given back.
  bool holdsTexture = false;
};

class MaterialCache {
 public:
  MaterialCache() = default;
  MaterialCache(const MaterialCache&) = delete;
  MaterialCache& operator=(const MaterialCache&) = delete;
  // Clear.
  ~MaterialCache();

  // The shared material of the pair, created with one reference when absent
  // (opaque white, alpha reference 0, the texture referenced once); an
  // existing entry's count is left as it is.
  Material* GetMaterial(Texture* texture, uint32_t flags);
  // GetMaterial, then one more reference in every case.
  Material* AcquireMaterial(Texture* texture, uint32_t flags);
  // 1 when an entry holds the material (one reference added), else 0.
  int AddRef(const Material* material);
  // One reference less; at 0 or below the entry is destroyed and 1 returned.
  // 0 when references remain or no entry holds the material.
  int Release(const Material* material);
  // Destroys every entry, head first, whatever its count.
  void Clear();
  // The first entry from the head with exactly these flags and texture.
  MaterialCacheEntry* FindEntry(const Texture* texture, uint32_t flags);
  // The newest entry (null when the cache is empty).
  const MaterialCacheEntry* Head() const { return head_; }

 private:
  // Gives the texture reference back and frees the entry with its material.
  static void DestroyEntry(MaterialCacheEntry* entry);

  MaterialCacheEntry* head_ = nullptr;  // newest first
};

// The game's one cache (created by the game's managers).
extern MaterialCache* MaterialCacheInstance;
