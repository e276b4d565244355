// Loose polygons that effects lay on the world (impact marks, stains,
// projected lights, exploded mesh pieces): pooled vertices shared between
// polygons by reference count, and the polygon record that holds them with
// its plane, colour and materials.
#pragma once

#include "math/mesh_faces.h"
#include "math/vec.h"

#include <cstdint>
#include <vector>

class FxPolygonPool;
class MaterialCache;
struct Material;

struct FxVertex {
  FxVertex() { Clear(); }
  // Positions, texture pairs, projection and outcode 0, colour opaque white.
  void Clear();
  // Everything but the reference count and the pool link.
  void CopyFrom(const FxVertex& source);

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
  // none or the polygon's not-counted flag is set. The previous one is not
  // given back.
  void SetMaterial(Material* material, MaterialCache* cache);
  void SetMaterial2(Material* material, MaterialCache* cache);
  // Every held vertex loses one reference (those left with none go to the
  // pool's free vertices), the slots are emptied, and counted materials are
  // given back to the cache and cleared.
  void Release(FxPolygonPool& pool, MaterialCache* cache);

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
