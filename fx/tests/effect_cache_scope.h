// The effect materials of a test: a texture manager and a material cache of
// its own installed for the scope (the previous ones are put back after),
// and what the material tests read of them. Whatever holds its materials
// must give them back before the scope ends.
#pragma once

#include "image/texture/texture_manager.h"
#include "platform/fake/fake_platform.h"
#include "render/material.h"
#include "render/material_cache.h"

#include <cstddef>
#include <cstdint>

class EffectCacheScope {
 public:
  EffectCacheScope() {
    platform::fake::Use();
    savedTextures_ = GlobalTextureManager;
    savedCache_ = MaterialCacheInstance;
    GlobalTextureManager = &textures;
    MaterialCacheInstance = &cache;
  }
  // Empties the cache (whose entries hold references on the textures).
  ~EffectCacheScope() {
    cache.Clear();
    GlobalTextureManager = savedTextures_;
    MaterialCacheInstance = savedCache_;
  }
  EffectCacheScope(const EffectCacheScope&) = delete;
  EffectCacheScope& operator=(const EffectCacheScope&) = delete;

  size_t Entries() const {
    size_t n = 0;
    for (const MaterialCacheEntry* e = cache.Head(); e; e = e->next) ++n;
    return n;
  }
  // The references the cache's entries hold on the material's texture.
  int32_t TextureReferences(const Material* material) {
    TextureEntry* e = material ? textures.FindEntry(material->texture) : nullptr;
    return e ? e->referenceCount : 0;
  }

  TextureManager textures;
  MaterialCache cache;

 private:
  TextureManager* savedTextures_ = nullptr;
  MaterialCache* savedCache_ = nullptr;
};
