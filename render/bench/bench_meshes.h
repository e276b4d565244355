// The meshes the renderer benchmarks measure: a grid of 64 x 64 vertices
// (7938 faces, every face towards the eye) under the game's 76-degree
// 640 x 480 view, placed wholly inside the view, across its near plane and
// sides, or wholly beside it; with the grouped copies the processor
// kernels read and one normal slot per vertex.
#pragma once

#include "math/frame.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

#include <cmath>

enum class BenchPlacement { kInside, kCrossing, kOutside };

struct BenchScene {
  explicit BenchScene(BenchPlacement placement) {
    ScreenRect clip;
    view.SetClipRect(*ScreenRectSet(&clip, 0, 0, 639, 479));
    view.SetCentre(320.0f, 240.0f);
    view.SetNear(1.0f);
    view.SetFar(1000.0f);
    // The grid spans x and z in [-size, size] on the plane y = 1, tilted
    // towards the eye; its origin is placed below.
    const float size = placement == BenchPlacement::kCrossing ? 200.0f : 20.0f;
    const Vec3 origin = placement == BenchPlacement::kInside     ? Vec3{0, 1, 100}
                        : placement == BenchPlacement::kCrossing ? Vec3{0, 1, 0}
                                                                 : Vec3{-5000, 1, 100};
    FrameSetPosition(&frame, WorldFrame(), origin);
    constexpr int kSide = 64;
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        const float u = -size + 2 * size * i / (kSide - 1), w = -size + 2 * size * j / (kSide - 1);
        mesh.vertices.push_back(Vec3{u, -0.01f * w, w});
      }
    mesh.vertexCount = kSide * kSide;
    mesh.vertices.push_back(kVertexEndMarker);
    for (int j = 0; j + 1 < kSide; ++j)
      for (int i = 0; i + 1 < kSide; ++i) {
        const uint16_t a = static_cast<uint16_t>(j * kSide + i), b = static_cast<uint16_t>(a + 1);
        const uint16_t c = static_cast<uint16_t>(a + kSide), d = static_cast<uint16_t>(c + 1);
        for (uint16_t k : {a, b, c, b, d, c}) mesh.indices.push_back(k);
      }
    mesh.faceCount = static_cast<uint32_t>(mesh.indices.size() / 3);
    mesh.indices.push_back(kMeshEndIndex);
    for (uint32_t f = 0; f < mesh.faceCount; ++f) {
      Vec3 e1, e2, n;
      const Vec3& p0 = mesh.vertices[mesh.indices[f * 3]];
      Vec3Sub(&e1, mesh.vertices[mesh.indices[f * 3 + 1]], p0);
      Vec3Sub(&e2, mesh.vertices[mesh.indices[f * 3 + 2]], p0);
      Vec3Cross(&n, e1, e2);
      const float length = std::sqrt(Vec3LengthSq(n));
      n = Vec3{n.x / length, n.y / length, n.z / length};
      mesh.facePlanes.push_back(Plane{n, Vec3Dot(n, p0)});
    }
    const float halfY = 0.01f * size;
    mesh.bounds = {0, 0, 0, std::sqrt(2 * size * size + halfY * halfY), 1, 0, 0, 0, 1, 0, 0, 0, 1, size, halfY, size};
    // One normal slot per vertex, for the vertex-normal passes.
    mesh.cornerNormal = mesh.indices;
    mesh.litVertexCount = mesh.litNormalCount = static_cast<int32_t>(mesh.vertexCount);
    BuildKernelCopies(mesh);
  }

  ViewProjection view;
  Frame frame;
  CompiledMesh mesh;
};
