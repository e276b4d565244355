// Shared (texture, flags) materials: one per pair, reference counts, the
// texture's count following the entry, and Clear, as one table of scripted
// cases.
#include "render/material_cache.h"

#include "image/texture/texture_manager.h"
#include "render/tests/material_cache_probe.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A texture manager holding two textures (each held once by its loader),
// installed as the global one: a spark in the current directory, and one in
// another directory, which the manager does not count for the cache.
struct CacheTextures {
  CacheTextures() {
    previous = GlobalTextureManager;
    GlobalTextureManager = &manager;
    manager.SetDirectory("Datas/Level/");
    foreign = Add("wall.tga");
    manager.SetDirectory("Datas/Fx/");
    spark = Add("spark.tga");
  }
  ~CacheTextures() { GlobalTextureManager = previous; }
  Texture* Add(const char* name) {
    TextureDirectory* dir = manager.CurrentDirectory();
    dir->entries.push_front(TextureEntry{name, std::make_unique<Texture>(), 1});
    return dir->entries.front().texture.get();
  }
  int32_t Count(Texture* t) { return manager.FindEntry(t) ? manager.FindEntry(t)->referenceCount : -1; }

  TextureManager manager;
  TextureManager* previous;
  Texture* spark = nullptr;
  Texture* foreign = nullptr;
};

enum class Op { kGet, kAcquire, kAddRef, kRelease, kClear };
enum Key { kSpark2012, kSpark2014, kNull2000, kNull2001, kForeign2012 };
constexpr int kNew = -1;       // a Get or Acquire that must create a material
constexpr int kStranger = -1;  // an AddRef or Release of a material no entry holds

struct Step {
  Op op;
  int key;     // Get, Acquire: the key; AddRef, Release: the step that gave the material (or kStranger)
  int expect;  // Get, Acquire: the step whose material comes back (or kNew); AddRef, Release: the answer
};

struct CacheCase {
  const char* what;
  std::vector<Step> steps;
  int32_t referencesOfFirstKey;  // afterwards, of the first step's key (0: no entry)
  int32_t sparkHeld;             // texture references the cache holds afterwards
  int32_t foreignHeld;
};

}  // namespace

TEST(MaterialCache, EdgeCases) {
  const CacheCase cases[] = {
      {"two requests of one pair share the material; the count stays 1",
       {{Op::kGet, kSpark2012, kNew}, {Op::kGet, kSpark2012, 0}}, 1, 1, 0},
      {"the same texture with other flags is another material",
       {{Op::kGet, kSpark2012, kNew}, {Op::kGet, kSpark2014, kNew}}, 1, 2, 0},
      {"acquire counts 2: one release keeps it, the second frees it and its texture hold",
       {{Op::kAcquire, kSpark2012, kNew}, {Op::kRelease, 0, 0}, {Op::kRelease, 0, 1}}, 0, 0, 0},
      {"a null texture takes no texture reference and is found again",
       {{Op::kGet, kNull2000, kNew}, {Op::kGet, kNull2000, 0}, {Op::kGet, kNull2001, kNew}}, 1, 0, 0},
      {"a stranger is neither referenced nor released",
       {{Op::kGet, kSpark2012, kNew}, {Op::kAddRef, kStranger, 0}, {Op::kRelease, kStranger, 0}}, 1, 1, 0},
      {"a freed material is not found again",
       {{Op::kGet, kSpark2012, kNew}, {Op::kRelease, 0, 1}, {Op::kRelease, 0, 0}, {Op::kAddRef, 0, 0}}, 0, 0, 0},
      {"users that release hold their own references: the material outlives the first to end",
       {{Op::kGet, kSpark2012, kNew},
        {Op::kAddRef, 0, 1},
        {Op::kAddRef, 0, 1},
        {Op::kRelease, 0, 0},
        {Op::kRelease, 0, 0}},
       1, 1, 0},
      {"clear frees every entry whatever its count; a new request creates anew",
       {{Op::kAcquire, kSpark2012, kNew}, {Op::kAddRef, 0, 1}, {Op::kClear, 0, 0}, {Op::kGet, kSpark2012, kNew}},
       1, 1, 0},
      {"a texture the manager did not count for the cache is not given back",
       {{Op::kGet, kForeign2012, kNew}, {Op::kClear, 0, 0}}, 0, 0, 0},
  };
  for (const CacheCase& c : cases) {
    SCOPED_TRACE(c.what);
    CacheTextures t;
    const int32_t sparkBefore = t.Count(t.spark), foreignBefore = t.Count(t.foreign);
    const struct {
      Texture* texture;
      uint32_t flags;
    } keys[] = {{t.spark, 0x2012}, {t.spark, 0x2014}, {nullptr, 0x2000}, {nullptr, 0x2001}, {t.foreign, 0x2012}};
    Material stranger;
    std::vector<Material*> given;  // per step
    bool freedAny = false;
    {
      MaterialCache cache;
      for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        Material* m = nullptr;
        switch (s.op) {
          case Op::kGet:
          case Op::kAcquire: {
            m = s.op == Op::kGet ? cache.GetMaterial(keys[s.key].texture, keys[s.key].flags)
                                 : cache.AcquireMaterial(keys[s.key].texture, keys[s.key].flags);
            ASSERT_NE(m, nullptr);
            const MaterialCacheEntry* e = cache.FindEntry(keys[s.key].texture, keys[s.key].flags);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->material.get(), m) << "step " << i;
            if (s.expect == kNew) {
              // A fresh entry: its first count, and (while nothing was freed
              // whose memory could come back) no earlier material.
              EXPECT_EQ(e->references, s.op == Op::kGet ? 1 : 2) << "step " << i;
              if (!freedAny) {
                for (size_t k = 0; k < i; ++k) EXPECT_NE(given[k], m) << "step " << i;
              }
            } else {
              EXPECT_EQ(m, given[static_cast<size_t>(s.expect)]) << "step " << i;
            }
            break;
          }
          case Op::kAddRef:
          case Op::kRelease: {
            m = s.key == kStranger ? &stranger : given[static_cast<size_t>(s.key)];
            const int answer = s.op == Op::kAddRef ? cache.AddRef(m) : cache.Release(m);
            EXPECT_EQ(answer, s.expect) << "step " << i;
            freedAny = freedAny || (s.op == Op::kRelease && answer == 1);
            break;
          }
          case Op::kClear:
            cache.Clear();
            EXPECT_TRUE(CacheEmpty(cache));
            freedAny = true;
            break;
        }
        given.push_back(m);
      }
      const Step& first = c.steps.front();
      MaterialCacheEntry* e = cache.FindEntry(keys[first.key].texture, keys[first.key].flags);
      EXPECT_EQ(e ? e->references : 0, c.referencesOfFirstKey);
      EXPECT_EQ(t.Count(t.spark) - sparkBefore, c.sparkHeld);
      EXPECT_EQ(t.Count(t.foreign) - foreignBefore, c.foreignHeld);
    }
    // Destroying the cache gives back every texture reference it held.
    EXPECT_EQ(t.Count(t.spark), sparkBefore);
    EXPECT_EQ(t.Count(t.foreign), foreignBefore);
  }
}

TEST(MaterialCache, CreatedMaterialsAreOpaqueWhiteWithoutAlphaReference) {
  CacheTextures t;
  MaterialCache cache;
  const Material* a = cache.GetMaterial(t.spark, 0xA010);
  EXPECT_EQ(a->name, "");
  EXPECT_EQ(a->diffuse.x, 1.0f);
  EXPECT_EQ(a->diffuse.y, 1.0f);
  EXPECT_EQ(a->diffuse.z, 1.0f);
  EXPECT_EQ(a->diffuse.w, 1.0f);
  EXPECT_EQ(a->specular.x, 0.0f);
  EXPECT_EQ(a->emissive.w, 0.0f);
  EXPECT_EQ(a->specularPower, 0.0f);
  EXPECT_EQ(a->alternateAlpha, 0.0f);
  EXPECT_EQ(a->alphaReference, 0);
  EXPECT_EQ(a->flags, 0xA010u);
  EXPECT_EQ(a->texture, t.spark);
  // Newest first: the later key heads the list.
  const Material* b = cache.GetMaterial(nullptr, 0xA010);
  EXPECT_EQ(cache.Head()->material.get(), b);
  EXPECT_EQ(cache.Head()->next->material.get(), a);
}
