// A quad of four effect vertices with a colour and a pair of materials,
// embedded in HUD elements and effects, which own it. It is drawn either in
// the world, queued as one translucent polygon for the depth-sorted drawing
// at the end of the frame, or on the screen at once.
#pragma once

#include "math/vec.h"
#include "render/fx_polygon.h"

class Frame;
struct Material;

struct TexturedQuad {
  // Queues the quad (its vertices' world positions) as one translucent
  // polygon of GlobalMeshRenderer; nothing when a vertex lies nearer than
  // the near plane. depthBias moves the depth and rhw, not the position.
  void DrawFxPolygon(float depthBias);
  // Draws the quad on the screen now through GlobalVertexBatch and
  // GlobalMaterialStates: each vertex's projected x and y are fractions of
  // the screen (0..1 to 0..ScreenWidth - 1 and 0..ScreenHeight - 1), at the
  // very front of the depth range.
  void DrawScreenQuad();
  // World position of each vertex = `frame` applied to its local position.
  void TransformToFrame(Frame* frame);

  FxVertex vertices[4];
  Vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies each vertex's colour
  Material* material = nullptr;
  Material* objectMaterial = nullptr;
};
