// Debugging shapes in 3D drawn into an image: frame axes, points, segments,
// oriented boxes, spheres of points and labels, placed by a frame and
// projected through a view. The image must be locked by the caller. A point
// nearer than the view's near plane is not drawn (a segment, axis or box
// edge with such an end is dropped whole).
#pragma once

#include "image/drawing.h"
#include "math/bbox.h"
#include "math/vec.h"

class Frame;
struct ViewProjection;

// The view-space point of a local point of `frame` (both frames' world
// placements are brought up to date first).
Vec3 PlaceInView(ViewProjection& view, Frame* frame, const Vec3& local);

void DrawPoint3DClipped(Image& image, ViewProjection& view, Frame* frame, const Vec3& point, const ClipRect& clip,
                        const uint32_t& colour);
void DrawPoint3D(Image& image, ViewProjection& view, Frame* frame, const Vec3& point, const uint32_t& colour);
void DrawLine3DClipped(Image& image, ViewProjection& view, Frame* frame, const Vec3& from, const Vec3& to,
                       const ClipRect& clip, const uint32_t& colour);
void DrawLine3D(Image& image, ViewProjection& view, Frame* frame, const Vec3& from, const Vec3& to,
                const uint32_t& colour);
// The frame's x, y and z axes (10 units) in red, green and blue, and the
// label in white at its origin.
void DrawFrameAxesClipped(Image& image, ViewProjection& view, Frame* frame, const char* label, const ClipRect& clip);
void DrawFrameAxes(Image& image, ViewProjection& view, Frame* frame, const char* label);
void DrawBox3DClipped(Image& image, ViewProjection& view, Frame* frame, const OrientedBox& box, const ClipRect& clip,
                      const uint32_t& colour);
void DrawBox3D(Image& image, ViewProjection& view, Frame* frame, const OrientedBox& box, const uint32_t& colour);
// The centre in white and 162 points of the sphere in the colour.
void DrawSpherePoints(Image& image, ViewProjection& view, Frame* frame, const Vec3& centre, float radius,
                      const uint32_t& colour);
void DrawText3DClipped(Image& image, ViewProjection& view, Frame* frame, const Vec3& point, const char* text,
                       const ClipRect& clip, const uint32_t& colour);
void DrawText3D(Image& image, ViewProjection& view, Frame* frame, const Vec3& point, const char* text,
                const uint32_t& colour);
