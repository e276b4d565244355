// Loose polygons that effects lay on the world (impact marks, stains,
// projected lights, exploded mesh pieces): pooled vertices shared between
// polygons by reference count, and the polygon record that holds them with
// its plane, colour and materials, and places them through frames.
#pragma once

#include "math/mesh_faces.h"
#include "math/vec.h"

#include <cstdint>
#include <vector>

class Frame;
class FxPolygonPool;
class MaterialCache;
struct Material;

struct FxVertex {
  FxVertex() { Clear(); }
  // Positions, texture pairs, projection and outcode 0, colour opaque white.
  void Clear();
  // Everything but the reference count and the pool link.
  void CopyFrom(const FxVertex& source);
  // The interpolated values (positions, colour, both texture pairs) of
  // a - b, a + b and this x s; every other field 0.
  static FxVertex Difference(const FxVertex& a, const FxVertex& b);
  static FxVertex Sum(const FxVertex& a, const FxVertex& b);
  FxVertex Scaled(float s) const;

  Vec3 localPosition;   // in the owner's frame (the world for loose polygons)
  Vec3 worldPosition;
  Vec4 colour;          // 0..1, multiplied by the polygon's colour when drawn
  Vec2 uv0;
  Vec2 uv1;
  Vec4 projected;       // screen x, y, depth, rhw, written when drawn
  int32_t outcode;
  int32_t referenceCount = 0;  // polygon slots holding the vertex
  FxVertex* poolLink = nullptr;
};

// The interpolated values of start + (end - start) x t written into `out`
// (its reference count and pool link stay).
void FxVertexLerp(FxVertex* out, const FxVertex& start, const FxVertex& end, float t);

// Polygon flags.
enum : int32_t {
  kFxPolygonHidden = 1,
  kFxPolygonMaterialNotCounted = 2,
  kFxPolygonMaterial2NotCounted = 4,
  kFxPolygonUseSortKey = 8,
};

class FxPolygon {
 public:
  // n slots, all empty (the pool's way of making a polygon).
  void AllocVertices(int n);
  // Stores the vertex in `slot` and adds one reference to it.
  void SetVertex(int slot, FxVertex* vertex);
  // Sets the colour of every vertex (not of the polygon).
  void SetColor(const Vec4& colour);
  // Stores the material and takes a cache reference on it unless it is
  // none or the polygon's not-counted flag is set. A counted material stored
  // before is given back, so that setting again (pooled projectors do at
  // every reuse) never strands a reference.
  void SetMaterial(Material* material, MaterialCache* cache);
  void SetMaterial2(Material* material, MaterialCache* cache);
  // Plane, colour, depth bias, sort key and flags onto `target`, then this
  // polygon's two materials set on it (with references as its flags allow).
  void CopySettings(FxPolygon* target, MaterialCache* cache) const;
  // Every held vertex loses one reference (those left with none go to the
  // pool's free vertices), the slots are emptied, and counted materials are
  // given back to the cache and cleared.
  void Release(FxPolygonPool& pool, MaterialCache* cache);

  // Placement of the vertices. A frame applied to a point: scaled by the
  // frame's world scale, rotated by its world orientation, moved by its
  // world position.
  void Translate(const Vec3& offset);                // local -= offset
  void TransformInPlace(Frame* frame);               // local = frame(local)
  void TransformToFrame(Frame* frame);               // world = frame(local)
  void MoveBetweenFrames(Frame* target, Frame* source);  // local from source's space into target's
  void CommitWorldPositions();                       // local = world
  // Largest distance of a local position from their mean; 0 without vertices.
  float LocalRadius() const;
  // Mean of the world positions (asked only of polygons with vertices).
  Vec3 Center() const;
  // Largest distance of a world position from `point`; 0 without vertices.
  float RadiusAbout(const Vec3& point) const;

  int32_t vertexCount = 0;
  std::vector<FxVertex*> vertices;
  Plane plane{{0.0f, 0.0f, 0.0f}, 0.0f};
  Vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  Material* material = nullptr;
  Material* material2 = nullptr;
  float depthBias = 0.0f;
  float sortKey = 0.0f;
  int32_t flags = 0;
  FxPolygon* next = nullptr;
};

// Release, then the slot array freed (the pool's final teardown).
void FreeFxPolygon(FxPolygon* polygon, FxPolygonPool& pool, MaterialCache* cache);
