// What tests read of the material cache: the count of the entry that holds
// a material, and whether any entry is left.
#pragma once

#include "render/material_cache.h"

// The references of the entry holding `material`; 0 when none does.
inline int32_t CacheReferences(MaterialCache& cache, const Material* material) {
  MaterialCacheEntry* e = material ? cache.FindEntry(material->texture, material->flags) : nullptr;
  return e && e->material.get() == material ? e->references : 0;
}

inline bool CacheEmpty(const MaterialCache& cache) { return cache.Head() == nullptr; }
