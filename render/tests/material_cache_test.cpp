// Shared (texture, flags) materials: one per pair, reference counts, the
// texture's count following the entry, and Clear.
#include "render/material_cache.h"

#include "image/texture/texture_manager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A texture manager holding one texture (held once by its loader),
// installed as the global one.
struct TextureScope {
  TextureScope() {
    previous = GlobalTextureManager;
    GlobalTextureManager = &manager;
    manager.SetDirectory("Datas/Fx/");
    TextureDirectory* dir = manager.CurrentDirectory();
    dir->entries.push_front(TextureEntry{"spark.tga", std::make_unique<Texture>(), 1});
    texture = dir->entries.front().texture.get();
  }
  ~TextureScope() { GlobalTextureManager = previous; }
  int32_t Count() { return manager.FindEntry(texture) ? manager.FindEntry(texture)->referenceCount : -1; }

  TextureManager manager;
  TextureManager* previous;
  Texture* texture = nullptr;
};

}  // namespace

TEST(MaterialCache, SharesOneMaterialPerTextureAndFlags) {
  TextureScope t;
  const int32_t before = t.Count();
  MaterialCache cache;
  Material* a = cache.GetMaterial(t.texture, 0x2012);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(cache.GetMaterial(t.texture, 0x2012), a);
  EXPECT_EQ(cache.ReferencesOf(a), 1);  // found again: no change
  EXPECT_EQ(t.Count(), before + 1);     // one texture reference per entry
  Material* b = cache.GetMaterial(t.texture, 0x2014);
  EXPECT_NE(b, a);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(t.Count(), before + 2);

  // A cached material: opaque white, alpha reference 0, the requested key.
  EXPECT_EQ(a->diffuse.x, 1.0f);
  EXPECT_EQ(a->diffuse.w, 1.0f);
  EXPECT_EQ(a->specular.x, 0.0f);
  EXPECT_EQ(a->alphaReference, 0);
  EXPECT_EQ(a->flags, 0x2012u);
  EXPECT_EQ(a->texture, t.texture);
  EXPECT_EQ(a->name, "");

  cache.Clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(t.Count(), before);
  EXPECT_EQ(cache.FindEntry(t.texture, 0x2012), nullptr);
}

TEST(MaterialCache, AcquireAddRefAndReleaseCount) {
  TextureScope t;
  const int32_t before = t.Count();
  MaterialCache cache;
  Material* m = cache.AcquireMaterial(t.texture, 0xA010);
  EXPECT_EQ(cache.ReferencesOf(m), 2);
  EXPECT_EQ(cache.Release(m), 0);  // one left: still cached
  EXPECT_EQ(cache.FindEntry(t.texture, 0xA010)->material.get(), m);
  EXPECT_EQ(cache.AddRef(m), 1);
  EXPECT_EQ(cache.Release(m), 0);
  EXPECT_EQ(cache.Release(m), 1);  // last reference: gone with its texture hold
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(t.Count(), before);
  // A material no entry holds changes nothing.
  Material stranger;
  EXPECT_EQ(cache.AddRef(&stranger), 0);
  EXPECT_EQ(cache.Release(&stranger), 0);
}

TEST(MaterialCache, NullTextureTakesNoTextureReference) {
  TextureManager* previous = GlobalTextureManager;
  GlobalTextureManager = nullptr;  // nothing may be asked of it
  MaterialCache cache;
  Material* m = cache.GetMaterial(nullptr, 0x2000);
  EXPECT_EQ(m->texture, nullptr);
  EXPECT_EQ(cache.GetMaterial(nullptr, 0x2000), m);
  EXPECT_NE(cache.GetMaterial(nullptr, 0x2001), m);
  // Newest first: the later key is found first among equals of texture.
  EXPECT_EQ(cache.FindEntry(nullptr, 0x2001)->material->flags, 0x2001u);
  cache.Clear();
  GlobalTextureManager = previous;
}
