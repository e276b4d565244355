// Building deferred translucent polygons: a mesh face that crosses the near
// or far plane, cut at one plane and queued with the values its draw carries
// (twelve members of one template, like the face walks), and the vertex by
// vertex appenders the effect polygons use, which reject a polygon as a
// whole as soon as one of its points lies nearer than the near plane.
#include "render/mesh_renderer.h"

#include "render/colour_convert.h"
#include "view/projection/view_projection.h"

namespace {

// The float colours of one corner.
struct DeferredCornerColours {
  Vec4 diffuse{0.0f, 0.0f, 0.0f, 0.0f};
  Vec4 specular{0.0f, 0.0f, 0.0f, 0.0f};
};

Vec4 LerpColour(const Vec4& from, const Vec4& to, float t) {
  return Vec4{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), from.z + t * (to.z - from.z),
              from.w + t * (to.w - from.w)};
}

// from + (to - from) x t.
Vec2 LerpPair(const Vec2& from, const Vec2& to, float t) {
  Vec2 step;
  to.Sub(&step, from)->Scale(&step, t);
  return *from.Add(&step, step);
}

}  // namespace

template <uint32_t kCarried>
void MeshRenderer::DeferClippedFaceCarrying(const ViewProjection& view, const Material* m, const Material* o) {
  const uint16_t* corner = faceIndexCursor;
  const uint16_t* colour = colorIndexCursor;
  const uint8_t faceCode = *faceCodeCursor;
  // One plane only: the near one when the face crosses it, else the far one.
  // A corner beyond the other plane counts as inside.
  const bool atNear = faceCode & kOutcodeNear;
  const float d = atNear ? view.nearDistance : view.farDistance;
  const uint8_t outBit = atNear ? kOutcodeNear : kOutcodeFar;

  DeferredPolygon polygon;
  polygon.clipBits = faceCode;
  polygon.fieldMask = kCarried;
  polygon.material = m;
  polygon.objectMaterial = o;
  polygon.firstVertex = static_cast<int32_t>(deferredVertices.size());
  polygon.bindArgument = bindArgument;

  auto load = [&](int k, DeferredCornerColours* c) {
    if constexpr ((kCarried & kFieldDiffuse) != 0) ColorToFloat4(&vertexColors[colour[k]], &c->diffuse);
    if constexpr ((kCarried & kFieldSpecular) != 0) ColorToFloat4(&specularColors[colour[k]], &c->specular);
  };
  auto append = [&](const Vec4& position) -> DeferredVertex& {
    DeferredVertex& v = deferredVertices.emplace_back();
    v.x = position.x;
    v.y = position.y;
    v.z = position.z;
    v.rhw = position.w;
    polygon.depthKey += position.w;
    ++polygon.vertexCount;
    return v;
  };
  // The point where the edge from inside corner i to outside corner u meets
  // the plane, everything carried interpolated from i toward u.
  auto planePoint = [&](int i, int u, const DeferredCornerColours& ic, const DeferredCornerColours& uc) {
    const Vec4& I = viewPositions[corner[i]];
    const Vec4& U = viewPositions[corner[u]];
    const float t = (d - I.z) / (U.z - I.z);
    Vec4 screen;
    view.ProjectVertex(&screen, Vec3{I.x + t * (U.x - I.x), I.y + t * (U.y - I.y), d});
    DeferredVertex& v = append(screen);
    if constexpr ((kCarried & kFieldDiffuse) != 0) Float4ToColor32(&v.diffuse, LerpColour(ic.diffuse, uc.diffuse, t));
    if constexpr ((kCarried & kFieldSpecular) != 0)
      Float4ToColor32(&v.specular, LerpColour(ic.specular, uc.specular, t));
    if constexpr ((kCarried & kFieldTex1) != 0) {
      const Vec2 uv = LerpPair(texCoords[0][i], texCoords[0][u], t);
      v.tu1 = uv.x;
      v.tv1 = uv.y;
    }
    if constexpr ((kCarried & kFieldTex2) != 0) {
      const Vec2 uv = LerpPair(texCoords[1][i], texCoords[1][u], t);
      v.tu2 = uv.x;
      v.tv2 = uv.y;
    }
  };
  // A corner on the kept side, as the transform projected it; its colours
  // go back packed as they came (a round trip keeps every byte).
  auto cornerPoint = [&](int c) {
    DeferredVertex& v = append(screenPositions[corner[c]]);
    if constexpr ((kCarried & kFieldDiffuse) != 0) v.diffuse = vertexColors[colour[c]];
    if constexpr ((kCarried & kFieldSpecular) != 0) v.specular = specularColors[colour[c]];
    if constexpr ((kCarried & kFieldTex1) != 0) {
      v.tu1 = texCoords[0][c].x;
      v.tv1 = texCoords[0][c].y;
    }
    if constexpr ((kCarried & kFieldTex2) != 0) {
      v.tu2 = texCoords[1][c].x;
      v.tv2 = texCoords[1][c].y;
    }
  };

  DeferredCornerColours previous, current;
  load(2, &previous);
  // Edges 2 -> 0, 0 -> 1, 1 -> 2 (P, then C): the polygon keeps the face's order.
  static constexpr int kEdges[3][2] = {{2, 0}, {0, 1}, {1, 2}};
  for (const auto& edge : kEdges) {
    const int p = edge[0], c = edge[1];
    load(c, &current);
    const bool cOut = vertexClipCodes[corner[c]] & outBit;
    const bool pOut = vertexClipCodes[corner[p]] & outBit;
    if (cOut && !pOut) {
      planePoint(p, c, previous, current);
    } else if (!cOut && pOut) {
      planePoint(c, p, current, previous);
      cornerPoint(c);
    } else if (!cOut) {
      cornerPoint(c);
    }
    previous = current;
  }
  // A face wholly beyond the plane is rejected before it gets here; should
  // one come anyway, it leaves nothing to draw.
  if (polygon.vertexCount == 0) return;
  polygon.depthKey = polygon.depthKey / static_cast<float>(polygon.vertexCount);
  translucentPolygons.push_back(polygon);
}

#define KVX_DEFER_MEMBER(name, carried)                                                          \
  void MeshRenderer::name(const ViewProjection& view, const Material* m, const Material* o) { \
    DeferClippedFaceCarrying<carried>(view, m, o);                                               \
  }
KVX_DEFER_MEMBER(DeferClippedFace, 0)
KVX_DEFER_MEMBER(DeferClippedFaceDiffuse, kFieldDiffuse)
KVX_DEFER_MEMBER(DeferClippedFaceSpecular, kFieldSpecular)
KVX_DEFER_MEMBER(DeferClippedFaceDiffuseSpecular, kFieldDiffuse | kFieldSpecular)
KVX_DEFER_MEMBER(DeferClippedFaceTex1, kFieldTex1)
KVX_DEFER_MEMBER(DeferClippedFaceTex1Diffuse, kFieldTex1 | kFieldDiffuse)
KVX_DEFER_MEMBER(DeferClippedFaceTex1Specular, kFieldTex1 | kFieldSpecular)
KVX_DEFER_MEMBER(DeferClippedFaceTex1DiffuseSpecular, kFieldTex1 | kFieldDiffuse | kFieldSpecular)
KVX_DEFER_MEMBER(DeferClippedFaceTex2, kFieldTex1 | kFieldTex2)
KVX_DEFER_MEMBER(DeferClippedFaceTex2Diffuse, kFieldTex1 | kFieldTex2 | kFieldDiffuse)
KVX_DEFER_MEMBER(DeferClippedFaceTex2Specular, kFieldTex1 | kFieldTex2 | kFieldSpecular)
KVX_DEFER_MEMBER(DeferClippedFaceTex2DiffuseSpecular, kFieldAll)
#undef KVX_DEFER_MEMBER

void MeshRenderer::AddTranslucentVertex(const Vec3& point, float depthBias) {
  if (translucentPolygons.empty()) return;
  DeferredPolygon& polygon = translucentPolygons.back();
  if (polygon.vertexCount == kPolygonRejected) return;
  // Without a view to project with, no point can be placed on the screen.
  if (!effectView) {
    polygon.vertexCount = kPolygonRejected;
    return;
  }
  Vec3 p;
  TransformApply(&p, effectTransform, point);
  const uint32_t code = effectView->PointOutcode(p);
  if (code & kOutcodeNear) {
    polygon.vertexCount = kPolygonRejected;
    return;
  }
  Vec4 screen;
  effectView->ProjectBiased(&screen, p, depthBias);
  stagingVertex.x = screen.x;
  stagingVertex.y = screen.y;
  stagingVertex.z = screen.z;
  stagingVertex.rhw = screen.w;
  deferredVertices.push_back(stagingVertex);
  polygon.clipBits |= code;
  polygon.depthKey += screen.w;
  ++polygon.vertexCount;
}

void MeshRenderer::EndTranslucentPolygon() {
  if (translucentPolygons.empty()) return;
  DeferredPolygon& polygon = translucentPolygons.back();
  // A polygon without vertices has nothing to draw and no mean depth.
  if (polygon.vertexCount <= 0) {
    translucentPolygons.pop_back();
    return;
  }
  polygon.depthKey = polygon.depthKey / static_cast<float>(polygon.vertexCount);
}

void MeshRenderer::AddTranslucentScreenVertex(float x, float y, float depth, float rhw, uint32_t outcode) {
  if (translucentPolygons.empty()) return;
  DeferredPolygon& polygon = translucentPolygons.back();
  if (polygon.vertexCount == kPolygonRejected) return;
  stagingVertex.x = x;
  stagingVertex.y = y;
  stagingVertex.z = depth;
  stagingVertex.rhw = rhw;
  deferredVertices.push_back(stagingVertex);
  polygon.clipBits |= outcode;
  polygon.depthKey += rhw;
  ++polygon.vertexCount;
}

void MeshRenderer::AddOpaqueScreenVertex(float x, float y, float depth, float rhw, uint32_t outcode) {
  if (opaquePolygons.empty()) return;
  DeferredPolygon& polygon = opaquePolygons.back();
  if (polygon.vertexCount == kPolygonRejected) return;
  if (outcode & kOutcodeNear) {
    polygon.vertexCount = kPolygonRejected;
    return;
  }
  stagingVertex.x = x;
  stagingVertex.y = y;
  stagingVertex.z = depth;
  stagingVertex.rhw = rhw;
  deferredVertices.push_back(stagingVertex);
  polygon.clipBits |= outcode;
  ++polygon.vertexCount;
}

void MeshRenderer::EndOpaquePolygon() {
  if (opaquePolygons.empty()) return;
  if (opaquePolygons.back().vertexCount <= 0) opaquePolygons.pop_back();
}
