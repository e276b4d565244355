// Debugging shapes in 3D drawn into an image: frame axes, points, segments,
// oriented boxes, spheres of points and labels, placed through a frame's
// world placement and projected through a view. The image must be locked by
// the caller.
//
// The routines read only what they need of a frame and a view, passed as the
// small records below, so that they do not depend on the camera code.
#pragma once

#include "image/drawing.h"
#include "math/matrix3.h"
#include "math/vec.h"

// A frame's world placement: world = position + rotation x (scale x local).
// The caller brings the frame's cached placement up to date first.
struct DebugPlacement {
  Matrix3 rotation;
  Vec3 position;
  float scale;
};

// What the shapes read of a view projection. View space is the local space
// of the camera placement; a perspective view-space point (x, y, z) lands on
// the screen at (x / z x scaleX + centreX, y / z x scaleY + centreY).
struct DebugView {
  DebugPlacement camera;
  float scaleX;
  float scaleY;
  float centreX;
  float centreY;
  float nearDistance;
  float farDistance;
  int32_t kind;          // 1 perspective, 2 orthographic, 4 and 8 vanishing point
  Vec3 vanishingPoint;   // x, y and depth of the vanishing point
};

// An oriented box: centre, three unit axes and the half sizes along them.
struct DebugBox {
  Vec3 centre;
  Vec3 axes[3];
  float halfSizes[3];
};

// The view-space point of a local point of `frame`.
Vec3 PlaceInView(const DebugView& view, const DebugPlacement& frame, const Vec3& local);
// Outcode bit 16 when nearer than the near distance, 32 beyond the far one.
int DebugPointOutcode(const DebugView& view, const Vec3& viewPoint);
// Screen x, screen y and 1 / z of a view-space point.
Vec3 DebugProject(const DebugView& view, const Vec3& viewPoint);

void DrawPoint3DClipped(Image& image, const DebugView& view, const DebugPlacement& frame,
                        const Vec3& point, const ClipRect& clip, const uint32_t& colour);
void DrawPoint3D(Image& image, const DebugView& view, const DebugPlacement& frame,
                 const Vec3& point, const uint32_t& colour);
void DrawLine3DClipped(Image& image, const DebugView& view, const DebugPlacement& frame,
                       const Vec3& from, const Vec3& to, const ClipRect& clip,
                       const uint32_t& colour);
void DrawLine3D(Image& image, const DebugView& view, const DebugPlacement& frame, const Vec3& from,
                const Vec3& to, const uint32_t& colour);
void DrawFrameAxesClipped(Image& image, const DebugView& view, const DebugPlacement& frame,
                          const char* label, const ClipRect& clip);
void DrawFrameAxes(Image& image, const DebugView& view, const DebugPlacement& frame,
                   const char* label);
void DrawBox3DClipped(Image& image, const DebugView& view, const DebugPlacement& frame,
                      const DebugBox& box, const ClipRect& clip, const uint32_t& colour);
void DrawBox3D(Image& image, const DebugView& view, const DebugPlacement& frame,
               const DebugBox& box, const uint32_t& colour);
void DrawSpherePoints(Image& image, const DebugView& view, const DebugPlacement& frame,
                      const Vec3& centre, float radius, const uint32_t& colour);
void DrawText3DClipped(Image& image, const DebugView& view, const DebugPlacement& frame,
                       const Vec3& point, const char* text, const ClipRect& clip,
                       const uint32_t& colour);
void DrawText3D(Image& image, const DebugView& view, const DebugPlacement& frame,
                const Vec3& point, const char* text, const uint32_t& colour);
