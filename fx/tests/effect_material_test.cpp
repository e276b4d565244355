// Effect materials: the texture of the kind's directory, one shared
// material per texture and blend word, the effect flags on top; nothing
// without the texture manager or the material cache.
#include "fx/effect_definition_file.h"
#include "fx/effect_material.h"
#include "image/texture/texture_manager.h"
#include "platform/fake/fake_platform.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// An uncompressed 32-bit TGA of w x h pixels.
std::vector<uint8_t> Tga(uint8_t w, uint8_t h) {
  std::vector<uint8_t> bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, w, 0, h, 0, 32, 8};
  bytes.resize(bytes.size() + size_t(w) * h * 4, 0xFF);
  return bytes;
}

TEST(EffectMaterial, TheKindsTextureSharedPerBlendWithTheEffectFlags) {
  platform::fake::Use();
  TempGameDir dir;
  dir.Write("OBJECTS/SFX/FLASH.TGA", Tga(4, 2));
  dir.Write("OBJECTS/OTHER/FLASH.TGA", Tga(2, 2));
  // The texture manager's directory is the path, per kind (its MAPDIR).
  EXPECT_EQ(GetEffectMaterial("OBJECTS/SFX/", "FLASH.TGA", kBlendAdd), nullptr);  // no manager, no cache

  TextureManager textures;
  MaterialCache cache;
  TextureManager* savedTextures = GlobalTextureManager;
  MaterialCache* savedCache = MaterialCacheInstance;
  GlobalTextureManager = &textures;
  MaterialCacheInstance = &cache;
  {
    Material* add = GetEffectMaterial("OBJECTS/SFX/", "FLASH.TGA", kBlendAdd);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->flags, kBlendAdd | kEffectMaterialFlags);
    ASSERT_NE(add->texture, nullptr);
    EXPECT_EQ(GetEffectMaterial("OBJECTS/SFX/", "FLASH.TGA", kBlendAdd), add);  // shared
    Material* alpha = GetEffectMaterial("OBJECTS/SFX/", "FLASH.TGA", kBlendAlpha);
    ASSERT_NE(alpha, nullptr);
    EXPECT_NE(alpha, add);
    EXPECT_EQ(alpha->flags, kBlendAlpha | kEffectMaterialFlags);
    EXPECT_EQ(alpha->texture, add->texture);  // one texture
    // Another kind's directory: its own texture of that name.
    Material* other = GetEffectMaterial("OBJECTS/OTHER/", "FLASH.TGA", kBlendAdd);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->texture, add->texture);
    EXPECT_EQ(GetEffectMaterial("OBJECTS/SFX/", "FLASH.TGA", kBlendAdd), add);  // and back
  }
  cache.Clear();
  GlobalTextureManager = savedTextures;
  MaterialCacheInstance = savedCache;
}

}  // namespace
