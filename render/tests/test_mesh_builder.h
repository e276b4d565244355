// Small compiled meshes built in code for the renderer tests: vertices,
// faces with their planes (front side towards the winding's normal), the
// bounding box the whole-mesh test reads and the grouped copies the
// processor kernels read. Also the game's default view:
// 76 degrees over 640 x 480, centre in the middle.
#pragma once

#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

#include <algorithm>
#include <cmath>
#include <vector>

class TestMeshBuilder {
 public:
  uint16_t Vertex(float x, float y, float z) {
    vertices_.push_back(Vec3{x, y, z});
    return static_cast<uint16_t>(vertices_.size() - 1);
  }
  // Seen from the eye at the origin, (a, b, c) is front-facing when
  // (b - a) x (c - a) points towards the eye.
  void Face(uint16_t a, uint16_t b, uint16_t c) {
    indices_.insert(indices_.end(), {a, b, c});
  }
  // One lit vertex per corner, all with the normal number of their face.
  CompiledMesh Build() const {
    CompiledMesh mesh;
    mesh.vertices = vertices_;
    mesh.vertexCount = static_cast<uint32_t>(vertices_.size());
    mesh.vertices.push_back(kVertexEndMarker);
    mesh.indices = indices_;
    mesh.faceCount = static_cast<uint32_t>(indices_.size() / 3);
    mesh.indices.push_back(kMeshEndIndex);
    for (size_t f = 0; f < mesh.faceCount; ++f) {
      const Vec3& p0 = vertices_[indices_[f * 3]];
      Vec3 e1, e2, n;
      Vec3Sub(&e1, vertices_[indices_[f * 3 + 1]], p0);
      Vec3Sub(&e2, vertices_[indices_[f * 3 + 2]], p0);
      Vec3Cross(&n, e1, e2);
      const float length = std::sqrt(Vec3LengthSq(n));
      n = Vec3{n.x / length, n.y / length, n.z / length};
      mesh.facePlanes.push_back(Plane{n, Vec3Dot(n, p0)});
    }
    mesh.facePlanes.push_back(kPlaneEndMarker);
    Vec3 lo = vertices_.front(), hi = lo;
    for (const Vec3& v : vertices_) {
      lo = Vec3{std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = Vec3{std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    const Vec3 half{(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
    mesh.bounds = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2, std::sqrt(Vec3LengthSq(half)),
                   1, 0, 0, 0, 1, 0, 0, 0, 1, half.x, half.y, half.z};
    // Corner c of face f is lit vertex 3f + c, with normal number f.
    mesh.litVertexCount = static_cast<int32_t>(indices_.size());
    mesh.litNormalCount = static_cast<int32_t>(mesh.faceCount);
    for (size_t c = 0; c < indices_.size(); ++c) {
      mesh.cornerLitVertex.push_back(static_cast<uint16_t>(c));
      mesh.cornerNormal.push_back(static_cast<uint16_t>(c / 3));
      mesh.litVertexVertex.push_back(indices_[c]);
      mesh.litVertexNormal.push_back(static_cast<uint16_t>(c / 3));
      const Plane& plane = mesh.facePlanes[c / 3];
      mesh.litNormals.push_back(Vec4{plane.normal.x, plane.normal.y, plane.normal.z, 0.0f});
    }
    mesh.cornerNormal.push_back(kMeshEndIndex);
    mesh.materialLitCounts = {static_cast<uint16_t>(indices_.size())};
    BuildKernelCopies(mesh);
    return mesh;
  }

 private:
  std::vector<Vec3> vertices_;
  std::vector<uint16_t> indices_;
};

// The game's view: 76 degrees, 640 x 480, clip rectangle the whole screen,
// centre (320, 240), near 1, far 1000, at the origin looking along +z.
inline ViewProjection GameView() {
  ViewProjection view;
  ScreenRect clip;
  view.SetClipRect(*ScreenRectSet(&clip, 0, 0, 639, 479));
  view.SetCentre(320.0f, 240.0f);
  view.SetNear(1.0f);
  view.SetFar(1000.0f);
  return view;
}
