// The arrays the draw styles share: a holder takes the smallest free array
// that fits or a new one at the head, giving back only marks it free; the
// pools exist from the first style to the last; two styles alive at once
// never hold the same array; a style's arrays go back when it goes.
#include "characters/pooled_array.h"
#include "characters/draw_style_pools.h"
#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "characters/tests/two_triangle_character.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Holders over one of the styles' pools: each takes the smallest free
// array that fits, a new one (at the head, so first among equals) when none
// does; letting go only marks the array free.
TEST(PooledArrayTest, HoldersTakeTheSmallestFreeArrayThatFitsElseANewOne) {
  BufferPool<float> pool(false);
  PooledArray<float> a, b, c, d;
  a.Take(pool, 8);
  b.Take(pool, 32);
  c.Take(pool, 16);
  d.Take(pool, 16);
  const float* eight = a.data();
  const float* newer16 = d.data();
  a.Release();
  b.Release();
  c.Release();
  d.Release();
  EXPECT_EQ(pool.NodeCount(), 4u);  // given back, not freed
  EXPECT_EQ(pool.InUseCount(), 0u);

  struct Case {
    size_t size;
    size_t capacity;  // of the array taken
  };
  // Each request holds its array, so the next one chooses among the rest.
  const Case cases[] = {{10, 16}, {3, 8}, {12, 16}, {9, 32}, {20, 20}};
  PooledArray<float> held[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    held[i].Take(pool, cases[i].size);
    EXPECT_EQ(held[i].capacity(), cases[i].capacity) << "request " << cases[i].size;
    EXPECT_EQ(held[i].size(), cases[i].size);
  }
  EXPECT_EQ(held[0].data(), newer16);  // the later of the two 16s first
  EXPECT_EQ(held[1].data(), eight);
  EXPECT_EQ(pool.NodeCount(), 5u);
  EXPECT_EQ(pool.InUseCount(), 5u);
}

TEST(PooledArrayTest, AHolderKeepsItsArrayWhileItFitsAndGivesItBackWhenItGoes) {
  BufferPool<uint32_t> pool(false);
  {
    PooledArray<uint32_t> a;
    a.Assign(pool, 4, 7u);
    uint32_t* first = a.data();
    a[2] = 9u;
    a.Release();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(pool.InUseCount(), 0u);
    a.Take(pool, 3);  // the same array, its contents as they were left
    EXPECT_EQ(a.data(), first);
    EXPECT_EQ(a[2], 9u);
    a.Take(pool, 2);  // smaller: kept
    EXPECT_EQ(a.data(), first);
    EXPECT_EQ(a.size(), 2u);
    a.Take(pool, 6);  // larger: the old one back, a new one taken
    EXPECT_NE(a.data(), first);
    EXPECT_EQ(pool.NodeCount(), 2u);
    EXPECT_EQ(pool.InUseCount(), 1u);
    PooledArray<uint32_t> moved = std::move(a);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(moved.size(), 6u);
    EXPECT_EQ(pool.InUseCount(), 1u);
    PooledArray<uint32_t> none;
    none.Take(pool, 0);  // nothing to hold
    EXPECT_EQ(none.data(), nullptr);
    // An array of another pool asked of this one goes back to its own.
    BufferPool<uint32_t> other(false);
    moved.Take(other, 2);
    EXPECT_EQ(pool.InUseCount(), 0u);
    EXPECT_EQ(other.InUseCount(), 1u);
    moved.Release();
  }
  EXPECT_EQ(pool.InUseCount(), 0u);  // holders gone, arrays free
  EXPECT_EQ(pool.NodeCount(), 2u);
}

// The arrays a dissolving style holds.
std::set<const void*> HeldArrays(const ParticuleDraw& style) {
  return {style.ratios.data(), style.colours.data(), style.positions.data(), style.faceBytes.data(),
          style.copies.data(), style.vertexRatios.data()};
}

TEST(DrawStylePoolsTest, ThePoolsLiveFromTheFirstStyleToTheLast) {
  ASSERT_EQ(DrawStyleInstances, 0) << "a style of another test is still alive";
  EXPECT_EQ(DrawStylePools, nullptr);
  auto first = std::unique_ptr<RazoveDraw>(NewDrawStyle(DrawStyleKind::kHuman));
  EXPECT_EQ(DrawStyleInstances, 1);
  ASSERT_NE(DrawStylePools, nullptr);
  DrawStylePoolSet* pools = DrawStylePools;
  {
    TrailDraw second;
    ParticuleDraw third;
    EXPECT_EQ(DrawStyleInstances, 3);
    EXPECT_EQ(DrawStylePools, pools);  // one set for all
  }
  EXPECT_EQ(DrawStyleInstances, 1);
  EXPECT_EQ(DrawStylePools, pools);
  first.reset();
  EXPECT_EQ(DrawStyleInstances, 0);
  EXPECT_EQ(DrawStylePools, nullptr);
  ParticuleDraw again;  // a new set for the next first style
  EXPECT_NE(DrawStylePools, nullptr);
  EXPECT_EQ(DrawStylePools->colours.NodeCount(), 0u);
}

TEST(DrawStylePoolsTest, StylesAliveTogetherNeverHoldTheSameArrayAndGiveTheirsBackWhenTheyGo) {
  TwoTriangleCharacter rig;
  rig.perso.lastHitPoint = Vec3{-1, -1, 16};
  auto a = std::make_unique<ParticuleDraw>();
  ParticuleDraw b;
  a->StartDissolve(&rig.perso);
  b.StartDissolve(&rig.perso);
  const std::set<const void*> ofA = HeldArrays(*a), ofB = HeldArrays(b);
  EXPECT_EQ(ofA.size(), 6u);
  EXPECT_EQ(ofB.size(), 6u);
  for (const void* array : ofA) EXPECT_EQ(ofB.count(array), 0u);
  EXPECT_EQ(a->colours.size(), rig.skin.litVertexVertex.size());
  EXPECT_EQ(a->copies.size(), 1u);
  EXPECT_EQ(a->copies[0].original, &rig.material);
  EXPECT_EQ(DrawStylePools->colours.InUseCount(), 2u);
  // Started again, a style keeps its own arrays.
  a->StartDissolve(&rig.perso);
  EXPECT_EQ(HeldArrays(*a), ofA);

  a.reset();
  DrawStylePoolSet& pools = *DrawStylePools;
  EXPECT_EQ(pools.colours.InUseCount(), 1u);
  EXPECT_EQ(pools.floats.InUseCount(), 2u);  // the ratios per lit vertex and per vertex
  EXPECT_EQ(pools.vec3s.InUseCount(), 1u);
  EXPECT_EQ(pools.bytes.InUseCount(), 1u);
  EXPECT_EQ(pools.materialCopies.InUseCount(), 1u);
  // A new style takes what the first gave back, never what the other holds.
  ParticuleDraw c;
  c.StartDissolve(&rig.perso);
  EXPECT_EQ(HeldArrays(c), ofA);
  EXPECT_EQ(pools.colours.NodeCount(), 2u);
}

}  // namespace
