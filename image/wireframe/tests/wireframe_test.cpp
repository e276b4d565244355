// Wireframe drawing: a cube's edges at their pixels, triangles cut at the
// near plane, the outline drawer of each view kind, whole-mesh rejection.
#include "image/wireframe/wireframe.h"

#include "image/image.h"
#include "image/pixel_access.h"
#include "math/frame.h"
#include "render/mesh_renderer_base.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

#include <gtest/gtest.h>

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
void SetView(ViewProjection& view, int kind, float scale, float nearDistance) {
  view.kind = kind;
  view.scaleX = view.scaleY = scale;
  view.SetCentre(50.0f, 50.0f);
  view.SetNear(nearDistance);
  view.SetFar(50.0f);
  view.SetClipRect(0, 0, 99, 99);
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
  SetView(view, 1, 100.0f, 1.0f);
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
  SetView(view, 1, 100.0f, 1.0f);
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

TEST(Wireframe, OrthographicKindUsesItsOwnCrossings) {
  ViewProjection view;
  SetView(view, 2, 20.0f, 2.0f);
  Frame frame;
  Canvas canvas;
  DrawMeshWireframe(canvas.image, view, &frame, ThroughNear(), kWhite);
  // Crossings at (+-2/3, 1/3) without division: top edge at y 56 from 36 to 63
  // (a perspective division would put it at y 53).
  EXPECT_TRUE(canvas.Lit(36, 56));
  EXPECT_TRUE(canvas.Lit(50, 56));
  EXPECT_TRUE(canvas.Lit(63, 56));
  EXPECT_FALSE(canvas.Lit(50, 53));
  EXPECT_TRUE(canvas.Lit(50, 70));  // base (+-1, 1) at y 70 from 30 to 70
  EXPECT_TRUE(canvas.Lit(30, 70));
  EXPECT_FALSE(canvas.Lit(29, 70));
}

TEST(Wireframe, NothingNearerThanNearIsDrawn) {
  ViewProjection view;
  SetView(view, 1, 100.0f, 1.0f);
  Frame frame;
  Canvas canvas;
  DrawMeshWireframe(canvas.image, view, &frame,
                    MakeMesh({{0, -1, 0.5f}, {-1, 1, 0.5f}, {1, 1, 0.2f}}, {0, 1, 2}), kWhite);
  EXPECT_EQ(canvas.Count(), 0);
}

TEST(Wireframe, MeshWhollyBesideTheViewIsRejected) {
  ViewProjection view;
  SetView(view, 1, 100.0f, 1.0f);
  Frame frame;
  FrameSetPosition(&frame, WorldFrame(), Vec3{-100, 0, 5});
  Canvas canvas;
  DrawMeshWireframe(canvas.image, view, &frame, Cube(), kWhite);
  EXPECT_EQ(WireframeRendererState().rejectCode & 0x3F, 1u);
  EXPECT_EQ(canvas.Count(), 0);
}

TEST(Wireframe, DrawFlagsFollowViewKindAndMeshFlags) {
  struct Case {
    int kind;
    uint32_t meshFlags;
    uint32_t expected;
  };
  for (const Case& c : {Case{1, 0, 0x6300000}, Case{2, 0, 0x6300200}, Case{4, 0, 0x6300400},
                        Case{8, 0, 0x6300000}, Case{1, 0x10, 0x7380000},
                        Case{2, 0x12, 0x7380200}})
    EXPECT_EQ(WireframeDrawFlags(c.kind, c.meshFlags), c.expected) << c.kind;
}

TEST(Wireframe, TriangleCutAtFarPlane) {
  ViewProjection view;
  SetView(view, 1, 50.0f, 1.0f);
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

TEST(Wireframe, VanishingPointKindBlendsItsCrossings) {
  ViewProjection view;
  SetView(view, 4, 50.0f, 1.0f);
  view.vanishingPoint = Vec3{0, 0, -2};
  Frame frame;
  Canvas canvas;
  DrawMeshWireframe(canvas.image, view, &frame, ThroughNear(), kWhite);
  // Near crossings (+-1/3, -1/3) blended by 1 - 1/3: top edge at y 38 from
  // 38 to 61; the base (+-1, 1) at depth 3 blended by 2/5: y 70 from 30 to 70.
  EXPECT_TRUE(canvas.Lit(38, 38));
  EXPECT_TRUE(canvas.Lit(50, 38));
  EXPECT_TRUE(canvas.Lit(61, 38));
  EXPECT_FALSE(canvas.Lit(50, 33));
  EXPECT_TRUE(canvas.Lit(30, 70));
  EXPECT_TRUE(canvas.Lit(70, 70));
  EXPECT_FALSE(canvas.Lit(71, 70));
}
