// The triangle data of a compiled mesh that the face queries and the face
// box trees read: vertices, three 16-bit indices per face, one plane per
// face and three edge planes per face. The compiled mesh hands out this view.
#pragma once

#include <cstdint>
#include <span>

#include "math/vec.h"

// A point p lies on the plane when normal.p = d.
struct Plane {
  Vec3 normal;
  float d;
};

struct MeshFaces {
  std::span<const Vec3> vertices;
  std::span<const uint16_t> indices;   // three per face
  std::span<const Plane> facePlanes;   // normal points to the front
  std::span<const Plane> edgePlanes;   // three per face (edges 0-1, 1-2, 2-0), normals into the face

  // Faces whose three indices, plane and edge planes are all present.
  uint32_t FaceCount() const;
  // Vertex corner (0..2) of face; the caller checks face < FaceCount() and
  // the index against the vertices (see FaceIsValid).
  const Vec3& Corner(uint32_t face, int corner) const { return vertices[indices[face * 3 + corner]]; }
  // Every index of the face names an existing vertex.
  bool FaceIsValid(uint32_t face) const;
};
