// The arrays the draw styles share: a request takes the smallest free array
// that fits or a new one at the head, giving back only marks it free; the
// pools exist from the first style to the last; two styles alive at once
// never hold the same array; a style's arrays go back when it goes.
#include "characters/array_pool.h"
#include "characters/draw_style_pools.h"
#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "render/material.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

TEST(ArrayPoolTest, ARequestTakesTheSmallestFreeArrayThatFitsElseANewOneAtTheHead) {
  ArrayPool<float> pool;
  PooledArray<float> a, b, c;
  pool.Take(a, 8);
  pool.Take(b, 32);
  pool.Take(c, 16);
  EXPECT_EQ(pool.head(), c.buffer());  // the newest at the head
  EXPECT_EQ(pool.count(), 3);
  const PoolBuffer<float>* eight = a.buffer();
  const PoolBuffer<float>* sixteen = c.buffer();
  a.Release();
  b.Release();
  c.Release();
  EXPECT_EQ(pool.count(), 3);  // given back, not freed
  EXPECT_EQ(pool.inUseCount(), 0);

  struct Case {
    size_t size;
    size_t capacity;  // of the array taken
  };
  // Each request holds its array, so the next one chooses among the rest.
  const Case cases[] = {{10, 16}, {3, 8}, {9, 32}, {20, 20}};
  PooledArray<float> held[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    pool.Take(held[i], cases[i].size);
    EXPECT_EQ(held[i].capacity(), cases[i].capacity) << "request " << cases[i].size;
    EXPECT_EQ(held[i].size(), cases[i].size);
  }
  EXPECT_EQ(held[0].buffer(), sixteen);
  EXPECT_EQ(held[1].buffer(), eight);
  EXPECT_EQ(pool.head(), held[3].buffer());  // none fitted: made at the head
  EXPECT_EQ(pool.count(), 4);
  EXPECT_EQ(pool.inUseCount(), 4);
}

TEST(ArrayPoolTest, GivingBackOnlyMarksFreeAndAHolderKeepsAnArrayThatStillFits) {
  ArrayPool<uint32_t> pool;
  PooledArray<uint32_t> a;
  pool.Assign(a, 4, 7u);
  const PoolBuffer<uint32_t>* first = a.buffer();
  a[2] = 9u;
  a.Release();
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_FALSE(first->inUse);
  pool.Take(a, 3);  // the same array, its contents as they were left
  EXPECT_EQ(a.buffer(), first);
  EXPECT_EQ(a[2], 9u);
  pool.Take(a, 2);  // smaller: kept
  EXPECT_EQ(a.buffer(), first);
  EXPECT_EQ(a.size(), 2u);
  pool.Take(a, 6);  // larger: the old one back, a new one taken
  EXPECT_NE(a.buffer(), first);
  EXPECT_FALSE(first->inUse);
  EXPECT_EQ(pool.count(), 2);
  EXPECT_EQ(pool.inUseCount(), 1);
  PooledArray<uint32_t> moved = std::move(a);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(pool.inUseCount(), 1);
  PooledArray<uint32_t> none;
  pool.Take(none, 0);  // nothing to hold
  EXPECT_EQ(none.buffer(), nullptr);
  EXPECT_EQ(pool.count(), 2);
}

// An array from one pool asked of another goes back to the first.
TEST(ArrayPoolTest, AnArrayOfAnotherPoolIsGivenBack) {
  ArrayPool<uint32_t> colours, ints;
  PooledArray<uint32_t> a;
  colours.Take(a, 4);
  ints.Take(a, 2);
  EXPECT_EQ(colours.inUseCount(), 0);
  EXPECT_EQ(ints.inUseCount(), 1);
}

// A holder outliving its pool keeps a working array and frees it itself
// (the sanitizer build checks for the leak and the stale access).
TEST(ArrayPoolTest, AnArrayHeldWhenThePoolGoesIsFreedByItsHolder) {
  PooledArray<int> outliving;
  {
    ArrayPool<int> pool;
    PooledArray<int> given;
    pool.Take(given, 5);
    given.Release();
    pool.Assign(outliving, 3, 4);
  }
  outliving[1] = 6;
  EXPECT_EQ(outliving[0] + outliving[1], 10);
}

// A character whose skin (two triangles over one node) the dissolve reads.
struct PoolRig {
  PoolRig() {
    perso.model.nodes.push_back(
        std::make_unique<MeshNode>(&perso.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    TestMeshBuilder b;
    b.Face(b.Vertex(-1, -1, 16), b.Vertex(0, 1, 16), b.Vertex(1, -1, 16));
    b.Face(b.Vertex(2, -1, 16), b.Vertex(3, 1, 16), b.Vertex(4, -1, 16));
    skin = b.Build();
    skin.materialFaceCounts = {2};
    skin.materialGroupCount = 1;
    material.diffuse = Vec4{1, 1, 1, 1};
    skin.materials = {&material};
    skin.boneVertexCounts = {static_cast<uint16_t>(skin.vertexCount)};
    for (int i = 0; i < 2; ++i)
      perso.secondModel.nodes.push_back(
          std::make_unique<MeshNode>(&perso.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    perso.secondModel.nodes[1]->mesh = &skin;
  }
  ~PoolRig() {
    perso.model.nodes.clear();
    perso.secondModel.nodes.clear();
  }
  CompiledMesh skin;
  Material material;
  Perso perso;
};

// The arrays a dissolving style holds.
std::set<const void*> HeldArrays(const ParticuleDraw& style) {
  return {style.ratios.buffer(), style.colours.buffer(), style.positions.buffer(), style.faceBytes.buffer(),
          style.copies.buffer()};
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
  EXPECT_EQ(DrawStylePools->colours.count(), 0);
}

TEST(DrawStylePoolsTest, StylesAliveTogetherNeverHoldTheSameArrayAndGiveTheirsBackWhenTheyGo) {
  PoolRig rig;
  rig.perso.lastHitPoint = Vec3{-1, -1, 16};
  auto a = std::make_unique<ParticuleDraw>();
  ParticuleDraw b;
  a->StartDissolve(&rig.perso);
  b.StartDissolve(&rig.perso);
  const std::set<const void*> ofA = HeldArrays(*a), ofB = HeldArrays(b);
  EXPECT_EQ(ofA.size(), 5u);
  EXPECT_EQ(ofB.size(), 5u);
  for (const void* array : ofA) EXPECT_EQ(ofB.count(array), 0u);
  EXPECT_EQ(a->colours.size(), rig.skin.litVertexVertex.size());
  EXPECT_EQ(a->copies.size(), 1u);
  EXPECT_EQ(a->copies[0].original, &rig.material);
  EXPECT_EQ(DrawStylePools->colours.inUseCount(), 2);
  // Started again, a style keeps its own arrays.
  a->StartDissolve(&rig.perso);
  EXPECT_EQ(HeldArrays(*a), ofA);

  a.reset();
  DrawStylePoolSet& pools = *DrawStylePools;
  EXPECT_EQ(pools.colours.inUseCount(), 1);
  EXPECT_EQ(pools.floats.inUseCount(), 1);
  EXPECT_EQ(pools.vec3s.inUseCount(), 1);
  EXPECT_EQ(pools.bytes.inUseCount(), 1);
  EXPECT_EQ(pools.materialCopies.inUseCount(), 1);
  // A new style takes what the first gave back, never what the other holds.
  ParticuleDraw c;
  c.StartDissolve(&rig.perso);
  EXPECT_EQ(HeldArrays(c), ofA);
  EXPECT_EQ(pools.colours.count(), 2);
}

}  // namespace
