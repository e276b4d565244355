// The renderer base's working arrays: 64-byte alignment, growth in steps of
// 2048, the lit-vertex capacity following the vertex capacity, defaults
// after a reallocation, light-capacity growth and the end-of-draw reset.
#include "render/mesh_renderer_base.h"

#include "render/aligned_array.h"
#include "resources/scene/compiled_mesh.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Builds a mesh that only carries counts. The one spare element keeps both arrays non-empty even
// for a count of 0, and litVertexCount is set apart from vertexCount so that a case can ask for
// more lit vertices than the mesh has.
CompiledMesh Counts(uint32_t vertices, uint32_t faces, int32_t litVertices) {
  CompiledMesh mesh;
  mesh.vertices.assign(vertices + 1, Vec3{0, 0, 0});
  mesh.vertexCount = vertices;
  mesh.indices.assign(size_t{faces} * 3 + 1, 0);
  mesh.faceCount = faces;
  mesh.litVertexCount = litVertices;
  return mesh;
}

bool Aligned(const void* p) { return reinterpret_cast<uintptr_t>(p) % 64 == 0; }

// The cases share one renderer and must run in order, because each expected capacity depends on
// what the earlier draws left behind.
TEST(MeshRendererCapacity, GrowsInStepsOf2048) {
  MeshRendererBase r(2048, 2048, 16);
  EXPECT_EQ(r.litVertexCapacity, 2048u);
  // Vertex and face capacities only grow here, while the lit capacity can also shrink. A count
  // that fits exactly changes nothing, but one that doesn't fit goes to the next step above it:
  // 4096 faces against a capacity of 2048 give 6144, not 4096. Likewise 9000 lit vertices give 5 x
  // 2048 = 10240, and the next small draw drops back to 4096.
  struct Case {
    const char* name;
    uint32_t vertices, faces;
    int32_t lit;
    uint32_t vertexCapacity, faceCapacity, litCapacity;
  } cases[] = {
      {"2048 vertices fit", 2048, 100, 10, 2048, 2048, 2048},
      {"2049 vertices", 2049, 100, 10, 4096, 2048, 2048},  // lit follows the capacity held before
      {"a second draw follows", 10, 100, 10, 4096, 2048, 4096},
      {"4096 with capacity 4096", 4096, 4096, 10, 4096, 4096 + 2048, 4096},
      {"a large lighting list", 10, 10, 9000, 4096, 6144, 10240},
      {"and back to the vertex capacity", 10, 10, 10, 4096, 6144, 4096},
  };
  for (const Case& c : cases) {
    r.EnsureCapacity(Counts(c.vertices, c.faces, c.lit));
    EXPECT_EQ(r.vertexCapacity, c.vertexCapacity) << c.name;
    EXPECT_EQ(r.faceCapacity, c.faceCapacity) << c.name;
    EXPECT_EQ(r.litVertexCapacity, c.litCapacity) << c.name;
  }
  EXPECT_EQ(r.lightCapacity, 16u);
  // Checked after the last case, so the vertex, face and lit arrays seen here are the reallocated
  // ones.
  for (const void* p : {static_cast<const void*>(r.viewPositions), static_cast<const void*>(r.screenPositions),
                        static_cast<const void*>(r.vertexClipCodes), static_cast<const void*>(r.faceCodes),
                        static_cast<const void*>(r.maskedFaceCodes), static_cast<const void*>(r.faceNormals),
                        static_cast<const void*>(r.normalSums), static_cast<const void*>(r.litColors),
                        static_cast<const void*>(r.specularBuffer), static_cast<const void*>(r.texCoordBuffers[0]),
                        static_cast<const void*>(r.texCoordBuffers[1]), static_cast<const void*>(r.lightEntries.start)})
    EXPECT_TRUE(Aligned(p));
}

TEST(MeshRendererCapacity, ReallocationDropsContentsAndRepointsFollowers) {
  MeshRendererBase r(16, 16, 0);
  EXPECT_EQ(r.lightEntries.start, nullptr);  // no lights, no light array
  // Marks several arrays at indexes valid in both the old and new sizes, so a value that survived
  // the reallocation would show up below.
  r.faceNormals[3] = Vec4{7, 7, 7, 7};
  r.vertexClipCodes[2] = 0x90;
  r.texCoordBuffers[0][5] = Vec2{3, 4};
  // These pointers refer to the renderer's own buffers. Reserve replaces those buffers, so it must
  // move the pointers along or they would be left on the old blocks.
  r.vertexColors = r.litColors;
  r.specularColors = r.specularBuffer;
  r.texCoords[0] = r.texCoordBuffers[0];
  r.Reserve(32, 32, 32, 0);
  // A fresh normal is the unit z vector, not zero like the clip codes and texture coordinates.
  EXPECT_EQ(r.faceNormals[3].z, 1.0f);  // (0, 0, 1, 0)
  EXPECT_EQ(r.faceNormals[3].x, 0.0f);
  EXPECT_EQ(r.vertexClipCodes[2], 0);
  EXPECT_EQ(r.texCoordBuffers[0][5].x, 0.0f);
  EXPECT_EQ(r.vertexColors, r.litColors);
  EXPECT_EQ(r.specularColors, r.specularBuffer);
  EXPECT_EQ(r.texCoords[0], r.texCoordBuffers[0]);
  EXPECT_EQ(r.activeFaceCodes, r.faceCodes);
  EXPECT_EQ(r.lightCapacity, 0u);
}

TEST(MeshRendererCapacity, ResetDrawStatePutsBackThePerDrawSettings) {
  MeshRendererBase r(16, 16, 4);
  EXPECT_EQ(r.texCoordMode[0], kTexCoordsFromSource);
  EXPECT_EQ(r.texCoordMode[1], kTexCoordsAbsent);
  EXPECT_EQ(r.fogMode, kFogUnset);
  // Only the addresses of these three arrays matter; they make the pointers non-null before the
  // reset.
  const uint32_t colours[1] = {0};
  const Vec2 pairs[3] = {};
  const uint8_t mask[1] = {1};
  r.vertexColors = colours;
  r.specularColors = colours;
  r.texCoordMode[0] = kTexCoordsEnvironmentMap;
  r.texCoordMode[1] = 5;
  r.texCoordSource[1] = pairs;
  r.fogMode = kFogFromDepth;
  r.faceMask = mask;
  // The result is the fog mode after the reset, not the kFogFromDepth set just above.
  EXPECT_EQ(r.ResetDrawState(), kFogUnset);
  EXPECT_EQ(r.vertexColors, nullptr);
  EXPECT_EQ(r.specularColors, nullptr);
  EXPECT_EQ(r.texCoordMode[0], kTexCoordsFromSource);
  // The reset differs from construction here: the second set starts as kTexCoordsAbsent but comes
  // back as kTexCoordsFromSource.
  EXPECT_EQ(r.texCoordMode[1], kTexCoordsFromSource);
  EXPECT_EQ(r.texCoordSource[1], nullptr);
  EXPECT_EQ(r.fogMode, kFogUnset);
  EXPECT_EQ(r.faceMask, mask);  // consumed by the next transform, not here
}

TEST(AlignedArray, KeepsItsBlockBehindTheLastElement) {
  // The last byte must hold the fill value for small and odd capacities too, and AlignedFree is
  // given the same capacity as the allocation.
  for (size_t capacity : {1, 3, 64, 1000}) {
    uint8_t* bytes = AlignedAlloc<uint8_t>(capacity, uint8_t{9});
    EXPECT_TRUE(Aligned(bytes));
    EXPECT_EQ(bytes[capacity - 1], 9);
    AlignedFree(bytes, capacity);
  }
  // A capacity of 0 yields null, and that null can be passed back to AlignedFree.
  EXPECT_EQ(AlignedAlloc<uint32_t>(0), nullptr);
  AlignedFree<uint32_t>(nullptr, 0);
  AlignedVector<uint32_t> v;
  v.Allocate(2);
  // Twenty elements go into room for two, so growth must keep the order and the alignment.
  for (uint32_t i = 0; i < 20; ++i) v.PushBack(i);  // grows past its limit
  EXPECT_EQ(v.Size(), 20u);
  EXPECT_EQ(v[19], 19u);
  EXPECT_TRUE(Aligned(v.start));
  v.Clear();
  EXPECT_TRUE(v.Empty());
}

}  // namespace
