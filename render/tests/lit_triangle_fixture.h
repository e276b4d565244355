// A one-triangle mesh facing a camera that looks down +z, each corner its
// own lit vertex sharing one normal towards the camera, and a test view
// 100 pixels wide: enough to check the transform and lighting passes.
#pragma once

#include "math/frame.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

#include <vector>

inline CompiledMesh LitTriangleMesh(std::vector<uint16_t> materialLitCounts) {
  CompiledMesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kVertexEndMarker};
  mesh.vertexCount = 3;
  mesh.indices = {0, 2, 1, kMeshEndIndex};
  mesh.faceCount = 1;
  mesh.cornerNormal = {0, 0, 0, kMeshEndIndex};
  mesh.litVertexCount = 3;
  mesh.litNormalCount = 1;
  mesh.litVertexVertex = {0, 1, 2};
  mesh.litVertexNormal = {0, 0, 0};
  mesh.litNormals = {{0, 0, -1, 0}};
  mesh.materialLitCounts = std::move(materialLitCounts);
  // The box around the triangle (centre, radius, axes, half sizes).
  mesh.bounds = {0.5f, 0.5f, 0, 0.7071068f, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f, 0.5f, 0};
  return mesh;
}

// Centre (50, 50), scale 100, near 1, far 100, clip rectangle 0..99.
inline ViewProjection LitTestView() {
  ViewProjection view;
  ScreenRect clip;
  view.SetClipRect(*ScreenRectSet(&clip, 0, 0, 99, 99));
  view.SetScales(100.0f, 100.0f);
  view.SetCentre(50.0f, 50.0f);
  view.SetNear(1.0f);
  view.SetFar(100.0f);
  return view;
}
