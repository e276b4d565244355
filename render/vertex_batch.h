// The one screen-space vertex batch every 3D triangle of the game passes
// through: mesh faces, clipped faces, deferred and effect polygons, HUD and
// menu quads. Callers write polygons vertex by vertex (set the fields of the
// current vertex, then add its position); the batch lays each polygon fan
// down as a triangle list and hands the whole list to the device in one
// draw per flush.
//
// The batch never writes past its last slot: a polygon that would not fit
// is carried to the front after what precedes it has been drawn, so no
// triangle is ever split across two draws.
#pragma once

#include "math/vec.h"
#include "render/screen_vertex.h"

#include <cstddef>
#include <cstdint>

class VertexBatch {
 public:
  // The device's per-call vertex limit (21845 triangles).
  static constexpr size_t kCapacity = 65535;

  VertexBatch();  // as after Reset
  VertexBatch(const VertexBatch&) = delete;
  VertexBatch& operator=(const VertexBatch&) = delete;

  // Write pointer to the first slot, clip bits 0. Every frame routine does
  // this next to BeginScene.
  void Reset();
  // Starts a polygon (screen quads pass 0x3F). An unfinished polygon of one
  // or two vertices before it is dropped: it would shift every later triangle.
  void BeginPolygon(uint32_t faceClipByte);
  // Completes the current vertex with a screen position (x, y, depth, rhw).
  void AddVertex(const Vec4& position);
  // Completes the current vertex from (x, y, w): depth 1 - w, rhw w.
  void AddScreenVertex(const Vec3& point);
  // Fields of the current vertex.
  void SetUV1(const Vec2& uv);
  void SetUV2(const Vec2& uv);
  // Packed by the rule of Float4ToColor32.
  void SetDiffuse(const Vec4& colour);
  void SetSpecular(const Vec4& colour);
  // The current vertex itself, for the paths that copy packed colours and
  // texture pairs straight into it; room is made when the batch is full.
  ScreenVertex* Current();
  // Draws the whole triangles queued (one device draw; none when empty),
  // then empties the batch and clears the clip bits.
  void Flush();

  // Slots in use (whole triangles and the polygon being written).
  size_t UsedSlots() const { return static_cast<size_t>(writePointer - vertices); }

  ScreenVertex vertices[kCapacity];
  ScreenVertex* writePointer;  // the current vertex
  ScreenVertex* polygonStart;
  // OR of the face clip bytes of the polygons begun since the last flush.
  uint32_t accumulatedClipBits = 0;
  uint32_t materialColor = 0;  // 0xAARRGGBB, substituted into diffuse
  uint32_t materialAlpha = 0;  // its alpha in the top byte, the rest 0
  uint8_t substituteColor = 0;
  uint8_t substituteAlpha = 0;

 private:
  // Substitution and the fan-to-list rewrite after a position was stored.
  void FinishVertex();
  // Draws what precedes the current polygon and moves the polygon (with
  // the current vertex when `carryCurrent`) to the front, so that `need`
  // slots fit from the write pointer on.
  void MakeRoom(size_t need, bool carryCurrent);
  void Draw(size_t count);
  ScreenVertex* End() { return vertices + kCapacity; }
};

extern VertexBatch GlobalVertexBatch;
