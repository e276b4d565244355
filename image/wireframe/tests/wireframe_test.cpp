// Wireframe drawing: a cube's edges at their pixels, triangles cut at the
// near and far planes, whole-mesh rejection.
#include "image/wireframe/wireframe.h"

#include "image/image.h"
#include "image/pixel_access.h"
#include "math/frame.h"
#include "render/mesh_renderer_base.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;

struct Canvas {
  Canvas() : image(100, 100, PixelFormatFromId(kFormatX8R8G8B8), 0, 1) {
    image.flags |= kImageLockWrite;
  }
  bool Lit(int x, int y) const { return ReadPixelValue<4>(image.PixelAddress(x, y)) != 0; }
  int Count() const {
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) n += Lit(x, y);
    return n;
  }
  MipImage image;
};

// Camera at the origin looking down +z; centre (50, 50).
void SetView(ViewProjection& view, float scale, float nearDistance) {
  ScreenRect clip;
  view.SetClipRect(*ScreenRectSet(&clip, 0, 0, 99, 99));
  view.SetScales(scale, scale);
  view.SetCentre(50.0f, 50.0f);
  view.SetNear(nearDistance);
  view.SetFar(50.0f);
}

CompiledMesh MakeMesh(std::initializer_list<Vec3> vertices,
                      std::initializer_list<uint16_t> indices) {
  CompiledMesh mesh;
  mesh.vertices = vertices;
  mesh.vertexCount = static_cast<uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back(kVertexEndMarker);
  mesh.indices = indices;
  mesh.faceCount = static_cast<uint32_t>(mesh.indices.size() / 3);
  mesh.indices.push_back(kMeshEndIndex);
  // The bounding box the renderer's whole-mesh test reads: centre, radius,
  // three axes, half sizes.
  Vec3 lo = *vertices.begin(), hi = lo;
  for (const Vec3& v : vertices) {
    lo = Vec3{std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = Vec3{std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  const Vec3 half{(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
  mesh.bounds = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2, std::sqrt(Vec3LengthSq(half)),
                 1, 0, 0, 0, 1, 0, 0, 0, 1, half.x, half.y, half.z};
  return mesh;
}

// A cube of side 2 around the origin, two triangles per face.
CompiledMesh Cube() {
  return MakeMesh({{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                   {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
                  {0, 1, 2, 0, 2, 3, 5, 4, 7, 5, 7, 6, 4, 0, 3, 4, 3, 7,
                   1, 5, 6, 1, 6, 2, 3, 2, 6, 3, 6, 7, 4, 5, 1, 4, 1, 0});
}

// Apex (0, -1) at depth 0, base (-1, 1) and (1, 1) at depth 3.
CompiledMesh ThroughNear() { return MakeMesh({{0, -1, 0}, {-1, 1, 3}, {1, 1, 3}}, {0, 1, 2}); }

}  // namespace

TEST(Wireframe, CubeEdgesAtTheirPixels) {
  ViewProjection view;
  SetView(view, 100.0f, 1.0f);
  Frame frame;
  FrameSetPosition(&frame, WorldFrame(), Vec3{0, 0, 5});
  Canvas canvas;
  DrawMeshWireframe(canvas.image, view, &frame, Cube(), kWhite);

  // Front square (depth 4) from 25 to 75, back square (depth 6) from 33 to 66.
  for (int i : {25, 40, 60, 75}) {
    EXPECT_TRUE(canvas.Lit(i, 25)) << i;
    EXPECT_TRUE(canvas.Lit(i, 75)) << i;
    EXPECT_TRUE(canvas.Lit(25, i)) << i;
    EXPECT_TRUE(canvas.Lit(75, i)) << i;
  }
  for (int i : {33, 50, 66}) {
    EXPECT_TRUE(canvas.Lit(i, 33)) << i;
    EXPECT_TRUE(canvas.Lit(66, i)) << i;
  }
  EXPECT_TRUE(canvas.Lit(29, 29));  // a corner-to-corner edge
  EXPECT_TRUE(canvas.Lit(50, 50));  // face diagonals cross the centre
  // Off every edge and diagonal, and outside the cube.
  for (auto [x, y] : {std::pair{45, 40}, {40, 55}, {10, 10}, {90, 50}, {50, 95}, {24, 50}})
    EXPECT_FALSE(canvas.Lit(x, y)) << x << "," << y;
}

TEST(Wireframe, TriangleCutAtNearPlaneBecomesQuadrilateral) {
  ViewProjection view;
  SetView(view, 100.0f, 1.0f);
  Frame frame;
  Canvas canvas;
  DrawMeshWireframe(canvas.image, view, &frame, ThroughNear(), kWhite);
  // Near crossings at (+-1/3, -1/3) and the base: the square 16..83.
  for (int i : {16, 30, 50, 70, 83}) {
    EXPECT_TRUE(canvas.Lit(i, 16)) << i;
    EXPECT_TRUE(canvas.Lit(i, 83)) << i;
    EXPECT_TRUE(canvas.Lit(16, i)) << i;
    EXPECT_TRUE(canvas.Lit(83, i)) << i;
  }
  EXPECT_EQ(canvas.Count(), 4 * 67);  // four lines and nothing else
}

TEST(Wireframe, NothingNearerThanNearIsDrawn) {
  ViewProjection view;
  SetView(view, 100.0f, 1.0f);
  Frame frame;
  Canvas canvas;
  DrawMeshWireframe(canvas.image, view, &frame,
                    MakeMesh({{0, -1, 0.5f}, {-1, 1, 0.5f}, {1, 1, 0.2f}}, {0, 1, 2}), kWhite);
  EXPECT_EQ(canvas.Count(), 0);
}

TEST(Wireframe, MeshWhollyBesideTheViewIsRejected) {
  ViewProjection view;
  SetView(view, 100.0f, 1.0f);
  Frame frame;
  FrameSetPosition(&frame, WorldFrame(), Vec3{-100, 0, 5});
  Canvas canvas;
  DrawMeshWireframe(canvas.image, view, &frame, Cube(), kWhite);
  EXPECT_NE(WireframeRendererState().clipAnd & kOutcodePlanes, 0u);
  EXPECT_EQ(canvas.Count(), 0);
}

TEST(Wireframe, DrawFlagsFollowMeshFlags) {
  EXPECT_EQ(WireframeDrawFlags(0), 0x6300000u);
  // Meshes with marked vertices: camera space and the two-frame pass.
  EXPECT_EQ(WireframeDrawFlags(0x10), 0x7380000u);
  EXPECT_EQ(WireframeDrawFlags(0x12), 0x7380000u);
}

TEST(Wireframe, TriangleCutAtFarPlane) {
  ViewProjection view;
  SetView(view, 50.0f, 1.0f);
  view.SetFar(5.0f);
  Frame frame;
  Canvas canvas;
  // Apex at depth 8 beyond the far plane: the crossings (+-0.5, -1) at depth 5.
  DrawMeshWireframe(canvas.image, view, &frame,
                    MakeMesh({{0, -3, 8}, {-1, 1, 2}, {1, 1, 2}}, {0, 1, 2}), kWhite);
  EXPECT_TRUE(canvas.Lit(45, 40));
  EXPECT_TRUE(canvas.Lit(50, 40));
  EXPECT_TRUE(canvas.Lit(55, 40));
  EXPECT_FALSE(canvas.Lit(50, 32));  // where the apex itself would land
  EXPECT_TRUE(canvas.Lit(50, 75));
}
