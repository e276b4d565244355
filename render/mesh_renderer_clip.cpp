// The face clipper: one triangle cut against the near and far planes in a
// single walk of its edges, new vertices projected and their colours and
// texture pairs interpolated, the result written as one polygon (3 to 5
// vertices) into the batch. The side planes are left to the device. The
// twelve members differ only in the values they carry, so they are one
// template.
#include "render/mesh_renderer.h"

#include "render/colour_convert.h"
#include "render/vertex_batch.h"
#include "view/projection/view_projection.h"

namespace {

// The clip-code bits the clipper reads.
constexpr uint8_t kDepthBits = kOutcodeNear | kOutcodeFar;

Vec4 Lerp(const Vec4& p, const Vec4& c, float t) {
  return Vec4{p.x + t * (c.x - p.x), p.y + t * (c.y - p.y), p.z + t * (c.z - p.z), p.w + t * (c.w - p.w)};
}

Vec2 Lerp(const Vec2& p, const Vec2& c, float t) { return Vec2{p.x + t * (c.x - p.x), p.y + t * (c.y - p.y)}; }

// The float colours of one corner.
struct CornerColours {
  Vec4 diffuse;
  Vec4 specular;
};

}  // namespace

template <uint32_t kCarried>
void MeshRenderer::ClipFaceCarrying(const ViewProjection& view) {
  VertexBatch& out = *batch;
  const uint16_t* corner = faceIndexCursor;
  const uint16_t* colour = colorIndexCursor;
  out.BeginPolygon(*faceCodeCursor);

  auto load = [&](int k, CornerColours* c) {
    if constexpr ((kCarried & kFieldDiffuse) != 0) ColorToFloat4(&vertexColors[colour[k]], &c->diffuse);
    if constexpr ((kCarried & kFieldSpecular) != 0) ColorToFloat4(&specularColors[colour[k]], &c->specular);
  };
  // The point where edge p -> c crosses the plane z = d, with everything the
  // member carries interpolated by the same t from p toward c.
  auto planePoint = [&](float d, int p, int c, const CornerColours& pc, const CornerColours& cc) {
    const Vec4& P = viewPositions[corner[p]];
    const Vec4& C = viewPositions[corner[c]];
    const float t = (d - P.z) / (C.z - P.z);
    if constexpr ((kCarried & kFieldDiffuse) != 0) out.SetDiffuse(Lerp(pc.diffuse, cc.diffuse, t));
    if constexpr ((kCarried & kFieldSpecular) != 0) out.SetSpecular(Lerp(pc.specular, cc.specular, t));
    if constexpr ((kCarried & kFieldTex1) != 0) out.SetUV1(Lerp(texCoords[0][p], texCoords[0][c], t));
    if constexpr ((kCarried & kFieldTex2) != 0) out.SetUV2(Lerp(texCoords[1][p], texCoords[1][c], t));
    Vec4 screen;
    view.ProjectVertex(&screen, Vec3{P.x + t * (C.x - P.x), P.y + t * (C.y - P.y), d});
    out.AddVertex(screen);
  };
  // An inside corner as the transform projected it.
  auto cornerPoint = [&](int c, const CornerColours& cc) {
    if constexpr ((kCarried & kFieldDiffuse) != 0) out.SetDiffuse(cc.diffuse);
    if constexpr ((kCarried & kFieldSpecular) != 0) out.SetSpecular(cc.specular);
    if constexpr ((kCarried & kFieldTex1) != 0) out.SetUV1(texCoords[0][c]);
    if constexpr ((kCarried & kFieldTex2) != 0) out.SetUV2(texCoords[1][c]);
    out.AddVertex(screenPositions[corner[c]]);
  };

  const float nearZ = view.nearDistance;
  const float farZ = view.farDistance;
  CornerColours previous{}, current{};
  load(2, &previous);
  // Edges 2 -> 0, 0 -> 1, 1 -> 2: the polygon keeps the face's cyclic order.
  static constexpr int kEdges[3][2] = {{2, 0}, {0, 1}, {1, 2}};
  for (const auto& edge : kEdges) {
    const int p = edge[0], c = edge[1];
    load(c, &current);
    const uint8_t cCode = vertexClipCodes[corner[c]] & kDepthBits;
    const uint8_t pCode = vertexClipCodes[corner[p]] & kDepthBits;
    if (cCode == kOutcodeNear) {
      if (pCode == 0) planePoint(nearZ, p, c, previous, current);
      if (pCode == kOutcodeFar) {
        planePoint(farZ, p, c, previous, current);
        planePoint(nearZ, p, c, previous, current);
      }
    } else if (cCode == kOutcodeFar) {
      if (pCode == 0) planePoint(farZ, p, c, previous, current);
      if (pCode == kOutcodeNear) {
        planePoint(nearZ, p, c, previous, current);
        planePoint(farZ, p, c, previous, current);
      }
    } else {
      if (pCode == kOutcodeNear) planePoint(nearZ, p, c, previous, current);
      if (pCode == kOutcodeFar) planePoint(farZ, p, c, previous, current);
      cornerPoint(c, current);
    }
    previous = current;
  }
}

void MeshRenderer::ClipFace(const ViewProjection& v) { ClipFaceCarrying<0>(v); }
void MeshRenderer::ClipFaceDiffuse(const ViewProjection& v) { ClipFaceCarrying<kFieldDiffuse>(v); }
void MeshRenderer::ClipFaceSpecular(const ViewProjection& v) { ClipFaceCarrying<kFieldSpecular>(v); }
void MeshRenderer::ClipFaceDiffuseSpecular(const ViewProjection& v) {
  ClipFaceCarrying<kFieldDiffuse | kFieldSpecular>(v);
}
void MeshRenderer::ClipFaceTex1(const ViewProjection& v) { ClipFaceCarrying<kFieldTex1>(v); }
void MeshRenderer::ClipFaceTex1Diffuse(const ViewProjection& v) { ClipFaceCarrying<kFieldTex1 | kFieldDiffuse>(v); }
void MeshRenderer::ClipFaceTex1Specular(const ViewProjection& v) { ClipFaceCarrying<kFieldTex1 | kFieldSpecular>(v); }
void MeshRenderer::ClipFaceTex1DiffuseSpecular(const ViewProjection& v) {
  ClipFaceCarrying<kFieldTex1 | kFieldDiffuse | kFieldSpecular>(v);
}
void MeshRenderer::ClipFaceTex2(const ViewProjection& v) { ClipFaceCarrying<kFieldTex1 | kFieldTex2>(v); }
void MeshRenderer::ClipFaceTex2Diffuse(const ViewProjection& v) {
  ClipFaceCarrying<kFieldTex1 | kFieldTex2 | kFieldDiffuse>(v);
}
void MeshRenderer::ClipFaceTex2Specular(const ViewProjection& v) {
  ClipFaceCarrying<kFieldTex1 | kFieldTex2 | kFieldSpecular>(v);
}
void MeshRenderer::ClipFaceTex2DiffuseSpecular(const ViewProjection& v) {
  ClipFaceCarrying<kFieldTex1 | kFieldTex2 | kFieldDiffuse | kFieldSpecular>(v);
}
