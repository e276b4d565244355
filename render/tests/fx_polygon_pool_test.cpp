// Pooled effect vertices and polygons: recycling by vertex count, cleared
// records on reuse, vertex reference counts shared between polygons, and
// the cache references a polygon's materials hold.
#include "render/fx_polygon_pool.h"

#include "render/material_cache.h"

#include "render/tests/material_cache_probe.h"

#include <gtest/gtest.h>

TEST(FxPolygonPool, RecyclesPolygonsByVertexCountAndVerticesWhenUnreferenced) {
  FxPolygonPool pool;
  FxPolygon* tri = pool.GetPolygon(3);
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->vertexCount, 3);
  ASSERT_EQ(tri->vertices.size(), 3u);
  FxVertex* shared = pool.GetVertex();
  FxVertex* a = pool.GetVertex();
  FxVertex* b = pool.GetVertex();
  EXPECT_EQ(shared->referenceCount, 0);
  EXPECT_EQ(shared->colour.x, 1.0f);
  EXPECT_EQ(shared->colour.w, 1.0f);
  tri->SetVertex(0, shared);
  tri->SetVertex(1, a);
  tri->SetVertex(2, b);
  FxPolygon* quad = pool.GetPolygon(4);
  quad->SetVertex(0, shared);  // shared with the triangle
  for (int k = 1; k < 4; ++k) quad->SetVertex(k, pool.GetVertex());
  EXPECT_EQ(shared->referenceCount, 2);
  EXPECT_EQ(pool.verticesAllocated, 6);
  EXPECT_EQ(pool.polygonsAllocated, 2);

  // Dirty the triangle, then hand it back.
  tri->plane = Plane{{0.0f, 1.0f, 0.0f}, 5.0f};
  tri->colour = Vec4{0.5f, 0.5f, 0.5f, 0.5f};
  tri->depthBias = -2.0f;
  tri->sortKey = 7.0f;
  tri->flags = kFxPolygonUseSortKey;
  a->uv0 = Vec2{0.25f, 0.75f};
  a->colour = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
  pool.Recycle(tri, nullptr);
  EXPECT_EQ(shared->referenceCount, 1);  // still held by the quad
  EXPECT_EQ(pool.FreeVertexCount(), 2);
  EXPECT_EQ(pool.FreePolygonCount(3), 1);
  EXPECT_EQ(pool.FreePolygonCount(4), 0);
  for (FxVertex* v : tri->vertices) EXPECT_EQ(v, nullptr);

  // A different count does not take the free triangle.
  FxPolygon* five = pool.GetPolygon(5);
  EXPECT_NE(five, tri);
  EXPECT_EQ(pool.polygonsAllocated, 3);
  // The same count does, cleared but for its plane.
  FxPolygon* again = pool.GetPolygon(3);
  EXPECT_EQ(again, tri);
  EXPECT_EQ(again->colour.x, 1.0f);
  EXPECT_EQ(again->depthBias, 0.0f);
  EXPECT_EQ(again->sortKey, 0.0f);
  EXPECT_EQ(again->flags, 0);
  EXPECT_EQ(again->next, nullptr);
  EXPECT_EQ(pool.FreePolygonCount(3), 0);
  // Recycled vertices come back cleared, newest first.
  FxVertex* reused = pool.GetVertex();
  EXPECT_TRUE(reused == a || reused == b);
  EXPECT_EQ(reused->uv0.x, 0.0f);
  EXPECT_EQ(reused->colour.x, 1.0f);
  EXPECT_EQ(reused->poolLink, nullptr);
  EXPECT_EQ(pool.verticesAllocated, 6);

  pool.Recycle(quad, nullptr);
  EXPECT_EQ(shared->referenceCount, 0);
  pool.Recycle(again, nullptr);
  pool.Recycle(five, nullptr);
  pool.ReleaseVertex(reused);  // never held by a polygon: goes straight back
  EXPECT_EQ(pool.FreeVertexCount(), 6);
  ReleaseFxPolygonPool(&pool);  // frees every free record (checked under ASan)
  EXPECT_EQ(pool.FreeVertexCount(), 0);
  EXPECT_EQ(pool.FreePolygonCount(3), 0);
}

TEST(FxPolygonPool, EveryVertexCountKeepsItsRecordsAndNoneBelowOne) {
  FxPolygonPool pool;
  EXPECT_EQ(pool.GetPolygon(0), nullptr);
  // Clips of many-sided polygons give counts well past a dozen: they are
  // kept for reuse like the small ones, so steady state allocates nothing.
  for (int n : {3, 13, 40}) {
    FxPolygon* p = pool.GetPolygon(n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->vertexCount, n);
    pool.Recycle(p, nullptr);
    EXPECT_EQ(pool.FreePolygonCount(n), 1) << n;
    EXPECT_EQ(pool.GetPolygon(n), p) << n;
    pool.Recycle(p, nullptr);
  }
  EXPECT_EQ(pool.polygonsAllocated, 3);
}

TEST(FxPolygon, MaterialsHoldCacheReferencesUnlessFlagged) {
  FxPolygonPool pool;
  MaterialCache cache;
  Material* first = cache.GetMaterial(nullptr, 0x2012);
  Material* second = cache.GetMaterial(nullptr, 0x2014);

  FxPolygon* counted = pool.GetPolygon(3);
  counted->SetMaterial(first, &cache);
  counted->SetMaterial2(second, &cache);
  EXPECT_EQ(CacheReferences(cache, first), 2);
  EXPECT_EQ(CacheReferences(cache, second), 2);

  FxPolygon* borrowed = pool.GetPolygon(3);
  borrowed->flags = kFxPolygonMaterialNotCounted | kFxPolygonMaterial2NotCounted;
  borrowed->SetMaterial(first, &cache);
  borrowed->SetMaterial2(second, &cache);
  EXPECT_EQ(CacheReferences(cache, first), 2);
  pool.Recycle(borrowed, &cache);
  EXPECT_EQ(CacheReferences(cache, first), 2);

  pool.Recycle(counted, &cache);
  EXPECT_EQ(counted->material, nullptr);
  EXPECT_EQ(counted->material2, nullptr);
  EXPECT_EQ(CacheReferences(cache, first), 1);
  EXPECT_EQ(CacheReferences(cache, second), 1);
  cache.Clear();
}

TEST(FxPolygon, SettingAMaterialAgainGivesTheOldReferenceBack) {
  FxPolygonPool pool;
  MaterialCache cache;
  Material* first = cache.GetMaterial(nullptr, 0x2012);
  Material* second = cache.GetMaterial(nullptr, 0x2014);
  FxPolygon* p = pool.GetPolygon(3);
  p->SetMaterial(first, &cache);
  p->SetMaterial(first, &cache);  // the same again: still one reference
  EXPECT_EQ(CacheReferences(cache, first), 2);
  p->SetMaterial(second, &cache);
  p->SetMaterial2(second, &cache);
  p->SetMaterial2(nullptr, &cache);
  EXPECT_EQ(CacheReferences(cache, first), 1);
  EXPECT_EQ(CacheReferences(cache, second), 2);
  pool.Recycle(p, &cache);
  EXPECT_EQ(CacheReferences(cache, second), 1);
  cache.Clear();
}
