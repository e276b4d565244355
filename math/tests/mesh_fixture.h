// Builds the face and edge planes of small triangle meshes for the tests.
#pragma once

#include <cmath>
#include <vector>

#include "math/mesh_faces.h"

// Derives the planes of a triangle mesh from its vertices and indices, with one unit face plane
// per triangle and three edge planes in the same order. Triangles need a non-zero area, since
// their normals are divided by their length.
struct TestMesh {
  std::vector<Vec3> vertices;
  std::vector<uint16_t> indices;
  std::vector<Plane> facePlanes;
  std::vector<Plane> edgePlanes;

  TestMesh(std::vector<Vec3> v, std::vector<uint16_t> i) : vertices(std::move(v)), indices(std::move(i)) {
    for (size_t f = 0; f + 2 < indices.size(); f += 3) {
      const Vec3 a = vertices[indices[f]], b = vertices[indices[f + 1]], c = vertices[indices[f + 2]];
      Vec3 ab, ac, n;
      Vec3Sub(&ab, b, a);
      Vec3Sub(&ac, c, a);
      Unit(Vec3Cross(&n, ab, ac));
      facePlanes.push_back(Plane{n, Vec3Dot(n, a)});
      const Vec3 corners[3] = {a, b, c};
      for (int e = 0; e < 3; ++e) {
        Vec3 edge, inward;
        Vec3Sub(&edge, corners[(e + 1) % 3], corners[e]);
        // Normal cross edge points into the triangle: for normal +z and edge +x it gives +y.
        // Inside points thus have a dot product of at least the plane's distance.
        Unit(Vec3Cross(&inward, n, edge));
        edgePlanes.push_back(Plane{inward, Vec3Dot(inward, corners[e])});
      }
    }
  }
  MeshFaces View() const { return MeshFaces{vertices, indices, facePlanes, edgePlanes}; }

 private:
  static void Unit(Vec3* v) { Vec3Div(v, *v, std::sqrt(Vec3LengthSq(*v))); }
};
