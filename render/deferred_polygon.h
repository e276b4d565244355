// The records of the renderer's deferred polygons: screen-space vertices
// kept for drawing at the end of the frame (translucent faces back to front,
// effect polygons) and the header of each polygon with its materials and
// depth key. Headers and vertices live in the renderer's lists; a header
// names its vertices by position in the vertex list, so the lists may grow
// while polygons are being built.
#pragma once

#include <cstdint>

struct Material;

// Which fields of a deferred polygon's vertices are copied into the batch
// (the position always). The same bits name what a draw variant and its
// clippers carry per vertex.
enum : uint32_t {
  kFieldDiffuse = 0x1,
  kFieldSpecular = 0x2,
  kFieldTex1 = 0x4,
  kFieldTex2 = 0x8,
  kFieldAll = 0xF,
};

// Note the field order: the texture pairs come before the colours (a
// ScreenVertex has them the other way round).
struct DeferredVertex {
  float x = 0.0f, y = 0.0f;  // screen pixels
  float z = 0.0f;            // depth: 0 on the near plane, 1 on the far plane
  float rhw = 0.0f;          // 1 / view depth (biased for effect polygons)
  float tu1 = 0.0f, tv1 = 0.0f;
  float tu2 = 0.0f, tv2 = 0.0f;
  uint32_t diffuse = 0xFFFFFFFFu;  // opaque white until a path sets it
  uint32_t specular = 0;
};

// A header's vertex count while it is being built and has been rejected.
inline constexpr int32_t kPolygonRejected = -1;

struct DeferredPolygon {
  uint32_t clipBits = 0;   // OR of its clip codes, added to the batch's when drawn
  uint32_t fieldMask = 0;  // kField* bits
  int32_t vertexCount = 0;
  // While building: the sum of its vertices' rhw. Finished: the mean, the
  // sort key (larger is nearer).
  float depthKey = 0.0f;
  const Material* material = nullptr;
  const Material* objectMaterial = nullptr;
  int32_t firstVertex = 0;  // its vertices follow contiguously from here
  uint32_t bindArgument = 0;
};
