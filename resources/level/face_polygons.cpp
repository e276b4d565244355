// Faces of meshes cut into pooled effect polygons.
#include "resources/level/face_polygons.h"

#include "math/frame.h"
#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/model_mesh.h"

#include <algorithm>
#include <cmath>

namespace {

// Material flag bits that given flags never take over from the material,
// and the cut material's own bit.
constexpr uint32_t kKeptClearBits = 0x88006;
constexpr uint32_t kBlendBits = 0x7;
constexpr uint32_t kDefaultBlend = 0x8000;
constexpr uint32_t kCutMaterialBit = 0x2000;

// The three vertex numbers of the face; false when the face or a corner
// lies outside the mesh (`vertexLimit` vertices).
bool FaceCorners(const CompiledMesh& mesh, int face, size_t vertexLimit, uint16_t corners[3]) {
  // The sign is tested before the cast, which would turn -1 into a huge face number.
  if (face < 0 || static_cast<uint32_t>(face) >= mesh.faceCount) return false;
  const size_t first = static_cast<size_t>(face) * 3;
  // The index list is checked apart from faceCount, as it may be shorter. Face 2 uses entries 6, 7
  // and 8 and so needs at least 9.
  if (first + 3 > mesh.indices.size()) return false;
  for (int k = 0; k < 3; ++k) {
    corners[k] = mesh.indices[first + k];
    if (corners[k] >= vertexLimit) return false;
  }
  return true;
}

// Taking the smaller of the stated count and the real array size means a corner accepted by
// FaceCorners can index mesh.vertices.
size_t MeshVertexLimit(const CompiledMesh& mesh) {
  return std::min<size_t>(mesh.vertexCount, mesh.vertices.size());
}

// Texture coordinates are stored per face corner, not per vertex: corner 2 of face 4 is entry 14.
// A mesh without that entry gives the default Vec2.
Vec2 CornerUV(const CompiledMesh& mesh, int face, int k) {
  const size_t corner = static_cast<size_t>(face) * 3 + static_cast<size_t>(k);
  return corner < mesh.cornerUVs.size() ? mesh.cornerUVs[corner] : Vec2{};
}

// The material of the group holding the face: the first group whose running
// sum of face counts exceeds the face number. Null when there is none.
const Material* GroupMaterial(const CompiledMesh& mesh, int face) {
  uint32_t sum = 0;
  for (size_t g = 0; g < mesh.materialFaceCounts.size(); ++g) {
    sum += mesh.materialFaceCounts[g];
    // With face counts {4, 3}, face 5 is not below 4 but is below 7, so it belongs to group 1. A
    // negative face becomes a huge unsigned number here and finds no group in an ordinary mesh.
    if (static_cast<uint32_t>(face) < sum) return g < mesh.materials.size() ? mesh.materials[g] : nullptr;
  }
  return nullptr;
}

uint32_t CutFlags(uint32_t materialFlags, int32_t flags) {
  // Given flags replace the material's bits 0x88006 and are added to the rest: material 0x8013
  // with flags 0x4 gives 0x11 | 0x4 = 0x15.
  if (flags != kCutUseMaterialFlags) return static_cast<uint32_t>(flags) | (materialFlags & ~kKeptClearBits);
  // A material with none of the bits 0x7 and 0x88000 gets 0x8000 added, so 0x10 becomes 0x8010,
  // while 0x11 stays as it is.
  if (!(materialFlags & kBlendBits) && !(materialFlags & 0x88000)) return materialFlags | kDefaultBlend;
  return materialFlags;
}

void TakeFaceMaterial(FxPolygon* polygon, const Material& material, int32_t flags) {
  const uint32_t f = CutFlags(material.flags, flags);
  // The cache is asked with the extra bit set, so the request differs from one made with the same
  // texture and flags without it.
  polygon->SetMaterial(MaterialCacheInstance->GetMaterial(material.texture, f | kCutMaterialBit), MaterialCacheInstance);
  polygon->colour = material.diffuse;
}

// The comparison is exact: corners that are merely very close count as different.
bool SamePoint(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

FxPolygon* CutFaceToPolygon(const CompiledMesh& mesh, Frame* frame, int face) {
  uint16_t corners[3];
  // All checks come before the pool is touched, so a refused face takes nothing that would have to
  // be given back.
  if (!FxPolygonPoolInstance || !frame || !FaceCorners(mesh, face, MeshVertexLimit(mesh), corners)) return nullptr;
  FxPolygon* polygon = FxPolygonPoolInstance->GetPolygon(3);
  // The plane is copied as the mesh stores it and does not pass through frame; a mesh without one
  // for this face gives a zero plane.
  polygon->plane = static_cast<size_t>(face) < mesh.facePlanes.size() ? mesh.facePlanes[static_cast<size_t>(face)]
                                                                      : Plane{{0.0f, 0.0f, 0.0f}, 0.0f};
  for (int k = 0; k < 3; ++k) {
    FxVertex* v = FxPolygonPoolInstance->GetVertex();
    v->localPosition = mesh.vertices[corners[k]];
    FrameLocalToWorldPoint(&v->worldPosition, frame, v->localPosition);
    v->uv0 = CornerUV(mesh, face, k);
    polygon->SetVertex(k, v);
  }
  return polygon;
}

FxPolygon* CutFaceToTexturedPolygon(const CompiledMesh& mesh, Frame* frame, int face, int32_t flags) {
  if (!MaterialCacheInstance) return nullptr;
  // The material is looked up before the polygon is taken, so a face without one leaves the pool
  // alone.
  const Material* material = GroupMaterial(mesh, face);
  if (!material) return nullptr;
  FxPolygon* polygon = CutFaceToPolygon(mesh, frame, face);
  if (polygon) TakeFaceMaterial(polygon, *material, flags);
  return polygon;
}

FxPolygon* CutFaceToTexturedPolygonFromVertices(const ModelMesh& mesh, std::span<const Vec3> positions, int face,
                                                int32_t flags) {
  uint16_t corners[3];
  // Corners are checked against the number of positions given, not the mesh's own vertices,
  // because only positions is indexed below.
  if (!FxPolygonPoolInstance || !MaterialCacheInstance || !FaceCorners(mesh, face, positions.size(), corners))
    return nullptr;
  const Material* material = GroupMaterial(mesh, face);
  if (!material) return nullptr;

  FxPolygon* polygon = FxPolygonPoolInstance->GetPolygon(3);
  for (int k = 0; k < 3; ++k) {
    FxVertex* v = FxPolygonPoolInstance->GetVertex();
    v->localPosition = positions[corners[k]];
    // Local and world position are the same here: the caller's positions are used directly and no
    // frame is applied.
    v->worldPosition = positions[corners[k]];
    v->uv0 = CornerUV(mesh, face, k);
    polygon->SetVertex(k, v);
  }
  const Vec3& p0 = positions[corners[0]];
  const Vec3& p1 = positions[corners[1]];
  const Vec3& p2 = positions[corners[2]];
  // Two equal corners span no area and give no usable normal. The polygon and its vertices are
  // already taken from the pool by now, so they must go back before returning.
  if (SamePoint(p0, p1) || SamePoint(p1, p2) || SamePoint(p0, p2)) {
    FxPolygonPoolInstance->Recycle(polygon, MaterialCacheInstance);
    return nullptr;
  }
  Vec3 normal;
  Vec3Cross(&normal, Vec3{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, Vec3{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z});
  const float length = std::sqrt(Vec3LengthSq(normal));
  // Three different corners on one line pass the test above but still give a zero normal; the
  // check avoids dividing by zero.
  if (length > 0.0f) Vec3ScaleAssign(&normal, 1.0f / length);
  // The plane's constant is the normal's dot product with a corner: normal (0, 0, 1) and a corner
  // at z 5 give 5.
  polygon->plane = Plane{normal, Vec3Dot(normal, p0)};
  TakeFaceMaterial(polygon, *material, flags);
  return polygon;
}
