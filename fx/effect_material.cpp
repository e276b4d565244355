// Effect textures; see effect_material.h.
#include "fx/effect_material.h"

#include "image/texture/texture_manager.h"
#include "render/material_cache.h"
#include "resources/archive_manager.h"

// Looks up the shared material of an effect texture and swaps a holder's counted reference from
// one material to another.
Material* GetEffectMaterial(const std::string& mapDir, const std::string& textureName, uint32_t blend,
                            uint32_t flags) {
  if (!GlobalTextureManager || !MaterialCacheInstance) return nullptr;
  TheArchiveManager().SelectArchive("Objects");
  GlobalTextureManager->SetDirectory(mapDir);
  GlobalTextureManager->UseCurrentArchive();
  Texture* texture = GlobalTextureManager->GetTexture(textureName);
  return MaterialCacheInstance->GetMaterial(texture, blend | flags);
}

void HoldEffectMaterial(Material*& held, Material* material) {
  // Holding the same material again changes no count, so a holder keeps one reference however
  // often it asks.
  if (held == material) return;
  // Without the cache no count changes, but the pointer is still replaced.
  if (MaterialCacheInstance) {
    if (material) MaterialCacheInstance->AddRef(material);
    if (held) MaterialCacheInstance->Release(held);
  }
  held = material;
}
