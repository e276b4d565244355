// The vertex batch on the fake device: fans laid down as triangle lists,
// colour and alpha substitution, screen vertices, the flush, and the end
// of the array (a polygon that does not fit is carried to the front whole).
#include "render/vertex_batch.h"

#include "render/tests/fake_device_fixture.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

using VertexBatchTest = FakeDeviceTest;

// A polygon of n vertices whose x is its vertex number.
void AddPolygon(VertexBatch& batch, int n, uint32_t clipByte = 0, float base = 0.0f) {
  batch.BeginPolygon(clipByte);
  for (int k = 0; k < n; ++k) batch.AddVertex(Vec4{base + float(k), 0.0f, 0.5f, 1.0f});
}

std::vector<int> SlotOrder(const VertexBatch& batch, float base = 0.0f) {
  std::vector<int> order;
  for (size_t i = 0; i < batch.UsedSlots(); ++i) order.push_back(int(batch.vertices[i].x - base));
  return order;
}

TEST_F(VertexBatchTest, FansBecomeTriangleLists) {
  struct Case {
    int vertices;
    std::vector<int> slots;
  } cases[] = {
      {3, {0, 1, 2}},
      {4, {0, 1, 2, 2, 0, 3}},
      {5, {0, 1, 2, 2, 0, 3, 3, 0, 4}},
      {6, {0, 1, 2, 2, 0, 3, 3, 0, 4, 4, 0, 5}},
  };
  VertexBatch& batch = GlobalVertexBatch;
  for (const Case& c : cases) {
    batch.Reset();
    AddPolygon(batch, c.vertices);
    EXPECT_EQ(SlotOrder(batch), c.slots) << c.vertices;
  }
  // Whole records move: a quad's texture pairs travel with their vertices.
  batch.Reset();
  batch.BeginPolygon(0);
  for (int k = 0; k < 4; ++k) {
    batch.SetUV1(Vec2{float(k) * 10, 0});
    batch.AddVertex(Vec4{float(k), 0, 0.5f, 1});
  }
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(batch.vertices[i].tu1, batch.vertices[i].x * 10) << i;
}

TEST_F(VertexBatchTest, SubstitutionAndDefaults) {
  VertexBatch& batch = GlobalVertexBatch;
  const Vec4 red{1, 0, 0, 0.5f};  // packs as 0x7FFF0000
  struct Case {
    const char* name;
    uint8_t substituteColor, substituteAlpha;
    bool setDiffuse;
    uint32_t diffuse;
  } cases[] = {
      {"set by the caller", 0, 0, true, 0x7FFF0000u},
      {"nothing set: opaque white", 0, 0, false, 0xFFFFFFFFu},
      {"material colour replaces it", 1, 0, true, 0x8040C0A0u},
      {"material colour wins over alpha", 1, 1, true, 0x8040C0A0u},
      {"alpha only: RGB kept", 0, 1, true, 0x33FF0000u},
      {"alpha only on the default", 0, 1, false, 0x33FFFFFFu},
  };
  for (const Case& c : cases) {
    batch.Reset();
    batch.materialColor = 0x8040C0A0u;
    batch.materialAlpha = 0x33000000u;
    batch.substituteColor = c.substituteColor;
    batch.substituteAlpha = c.substituteAlpha;
    batch.BeginPolygon(0);
    if (c.setDiffuse) batch.SetDiffuse(red);
    batch.AddVertex(Vec4{0, 0, 0.5f, 1});
    EXPECT_EQ(batch.vertices[0].diffuse, c.diffuse) << c.name;
    EXPECT_EQ(batch.vertices[0].specular, 0xFF000000u) << c.name;  // unfogged, no highlight
  }
  batch.Reset();
  batch.substituteColor = batch.substituteAlpha = 0;
  batch.BeginPolygon(0);
  batch.SetSpecular(Vec4{0, 0, 0, 0.5f});
  batch.AddVertex(Vec4{0, 0, 0.5f, 1});
  EXPECT_EQ(batch.vertices[0].specular, 0x7F000000u);
}

TEST_F(VertexBatchTest, ScreenVerticesTakeDepthFromW) {
  struct Case {
    float w, z, rhw;
  } cases[] = {{1.0f, 0.0f, 1.0f}, {0.25f, 0.75f, 0.25f}, {0.0f, 1.0f, 0.0f}};
  VertexBatch& batch = GlobalVertexBatch;
  batch.BeginPolygon(0x3F);
  for (const Case& c : cases) batch.AddScreenVertex(Vec3{10, 20, c.w});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(batch.vertices[i].x, 10.0f);
    EXPECT_EQ(batch.vertices[i].z, cases[i].z);
    EXPECT_EQ(batch.vertices[i].rhw, cases[i].rhw);
  }
  EXPECT_EQ(batch.accumulatedClipBits, 0x3Fu);
}

TEST_F(VertexBatchTest, FlushDrawsOnceAndEmpties) {
  VertexBatch& batch = GlobalVertexBatch;
  batch.BeginPolygon(0x10);
  batch.Flush();  // a polygon begun, no vertex: nothing to draw
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(batch.accumulatedClipBits, 0u);

  AddPolygon(batch, 3, 0x01);
  AddPolygon(batch, 4, 0x20);
  EXPECT_EQ(batch.accumulatedClipBits, 0x21u);
  batch.Flush();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].vertices.size(), 9u);
  EXPECT_EQ(Draws()[0].vertices[8].x, 3.0f);
  EXPECT_EQ(batch.UsedSlots(), 0u);
  EXPECT_EQ(batch.accumulatedClipBits, 0u);

  // A polygon left with two vertices is dropped by the next one, not drawn
  // as a broken triangle.
  AddPolygon(batch, 2, 0, 100.0f);
  AddPolygon(batch, 3, 0, 200.0f);
  EXPECT_EQ(SlotOrder(batch, 200.0f), (std::vector<int>{0, 1, 2}));
  AddPolygon(batch, 1, 0, 300.0f);
  batch.Flush();
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Draws()[1].vertices.size(), 3u);

  // Without a device the batch still empties.
  Zentrik::D3DDeviceObject = nullptr;
  AddPolygon(batch, 3);
  batch.Flush();
  EXPECT_EQ(batch.UsedSlots(), 0u);
  EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(VertexBatchTest, FullBatchCarriesThePolygonWhole) {
  VertexBatch& batch = GlobalVertexBatch;
  // 21844 triangles leave three slots: a quad's first triangle fits, its
  // second does not.
  for (int t = 0; t < 21844; ++t) AddPolygon(batch, 3);
  EXPECT_EQ(batch.UsedSlots(), 65532u);
  AddPolygon(batch, 4, 0, 1000.0f);
  ASSERT_EQ(Draws().size(), 1u);  // what preceded the quad
  EXPECT_EQ(Draws()[0].vertices.size(), 65532u);
  EXPECT_EQ(SlotOrder(batch, 1000.0f), (std::vector<int>{0, 1, 2, 2, 0, 3}));

  // Exactly full, then one more triangle.
  batch.Reset();
  for (int t = 0; t < 21845; ++t) AddPolygon(batch, 3);
  EXPECT_EQ(batch.UsedSlots(), VertexBatch::kCapacity);
  EXPECT_EQ(Draws().size(), 1u);
  AddPolygon(batch, 3, 0, 500.0f);
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Draws()[1].vertices.size(), 65535u);
  EXPECT_EQ(SlotOrder(batch, 500.0f), (std::vector<int>{0, 1, 2}));
  batch.Flush();
  EXPECT_EQ(Draws().size(), 3u);
}

TEST_F(VertexBatchTest, OnePolygonLargerThanTheBatchGoesOutInWholeTriangles) {
  VertexBatch& batch = GlobalVertexBatch;
  const int n = 50000;  // 49998 triangles, more than two batches
  AddPolygon(batch, n);
  batch.Flush();
  std::set<std::pair<int, int>> fans;  // each triangle: vertex 0 and a neighbour pair
  size_t triangles = 0;
  for (const auto& draw : Draws()) {
    ASSERT_EQ(draw.vertices.size() % 3, 0u);
    for (size_t i = 0; i < draw.vertices.size(); i += 3) {
      int v[3] = {int(draw.vertices[i].x), int(draw.vertices[i + 1].x), int(draw.vertices[i + 2].x)};
      std::sort(v, v + 3);
      EXPECT_EQ(v[0], 0);
      EXPECT_EQ(v[2], v[1] + 1);
      fans.insert({v[1], v[2]});
      ++triangles;
    }
  }
  EXPECT_EQ(triangles, size_t(n - 2));
  EXPECT_EQ(fans.size(), size_t(n - 2));  // every fan triangle once
}

}  // namespace
