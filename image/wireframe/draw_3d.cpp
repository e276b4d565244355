// Placing and projecting 3D debug shapes and drawing them with the 2D
// routines.
#include "image/wireframe/draw_3d.h"

#include "math/frame.h"
#include "view/projection/view_projection.h"

#include <cmath>

namespace {

// Truncation toward zero to a pixel, held in a range where it is defined.
int32_t ToPixel(float v) {
  // Converting an out-of-range float to an integer is undefined. The negated test also catches
  // NaN, which ends up at the negative limit.
  if (!(v > -1.0e9f && v < 1.0e9f)) return v > 0 ? 1000000000 : -1000000000;
  return static_cast<int32_t>(v);
}

// The screen point of a local point; false when it is nearer than the near plane.
bool ScreenPoint(ViewProjection& view, Frame* frame, const Vec3& local, PixelPoint& out) {
  const Vec3 v = PlaceInView(view, frame, local);
  // Tested in view space, before projecting, and for the near plane alone: points beyond the far
  // plane or beside the screen go on, and the clip rectangle deals with them. On false, out is
  // left unset.
  if (view.PointOutcode(v) & kOutcodeNear) return false;
  Vec3 s;
  view.Project(&s, v);
  out = PixelPoint{ToPixel(s.x), ToPixel(s.y)};
  return true;
}

Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(const Vec3& a, float s) { return Vec3{a.x * s, a.y * s, a.z * s}; }

}  // namespace

Vec3 PlaceInView(ViewProjection& view, Frame* frame, const Vec3& local) {
  // Must come before the conversion below, which would otherwise use a stale world placement. As
  // an example, local (1, 0.5, 0) in a frame at (0, 0, 10), turned a quarter about y and scaled by
  // 2, is world (0, 1, 8); a camera at (0, 0, 2) with scale 2 sees it at (0, 0.5, 3).
  FrameUpdateWorld(frame);
  Vec3 world, placed;
  FrameLocalToWorldPoint(&world, frame, local);
  view.WorldToView(&placed, world);
  return placed;
}

void DrawPoint3DClipped(Image& image, ViewProjection& view, Frame* frame, const Vec3& point, const ClipRect& clip,
                        const uint32_t& colour) {
  PixelPoint p;
  if (ScreenPoint(view, frame, point, p)) DrawPixelClipped(image, p, clip, colour);
}

void DrawPoint3D(Image& image, ViewProjection& view, Frame* frame, const Vec3& point, const uint32_t& colour) {
  DrawPoint3DClipped(image, view, frame, point, WholeImageRect(image), colour);
}

void DrawLine3DClipped(Image& image, ViewProjection& view, Frame* frame, const Vec3& from, const Vec3& to,
                       const ClipRect& clip, const uint32_t& colour) {
  PixelPoint a, b;
  // No cut is made at the near plane, unlike the mesh wireframe. Returning here also keeps unset
  // end points from reaching DrawLine.
  if (!ScreenPoint(view, frame, from, a) || !ScreenPoint(view, frame, to, b)) return;
  DrawLine(image, a, b, clip, colour);
}

void DrawLine3D(Image& image, ViewProjection& view, Frame* frame, const Vec3& from, const Vec3& to,
                const uint32_t& colour) {
  DrawLine3DClipped(image, view, frame, from, to, WholeImageRect(image), colour);
}

void DrawFrameAxesClipped(Image& image, ViewProjection& view, Frame* frame, const char* label, const ClipRect& clip) {
  PixelPoint origin, x, y, z;
  // All four points are projected before anything is drawn, so a single axis tip that is too near
  // hides the other axes and the label as well.
  if (!ScreenPoint(view, frame, Vec3{0, 0, 0}, origin) || !ScreenPoint(view, frame, Vec3{10, 0, 0}, x) ||
      !ScreenPoint(view, frame, Vec3{0, 10, 0}, y) || !ScreenPoint(view, frame, Vec3{0, 0, 10}, z)) {
    return;
  }
  // Later drawing covers earlier: the origin pixel shared by the axes ends up blue, and the label
  // goes over them all.
  DrawLine(image, origin, x, clip, 0xFFFF0000u);
  DrawLine(image, origin, y, clip, 0xFF00FF00u);
  DrawLine(image, origin, z, clip, 0xFF0000FFu);
  DrawImageTextClipped(image, origin, label, clip, 0xFFFFFFFFu);
}

void DrawFrameAxes(Image& image, ViewProjection& view, Frame* frame, const char* label) {
  DrawFrameAxesClipped(image, view, frame, label, WholeImageRect(image));
}

void DrawBox3DClipped(Image& image, ViewProjection& view, Frame* frame, const OrientedBox& box, const ClipRect& clip,
                      const uint32_t& colour) {
  // Vectors from the centre to the face middles. The half sizes are true lengths only if the box
  // axes have unit length.
  const Vec3 a = Scale(box.axes[0], box.halfSizes.x);
  const Vec3 b = Scale(box.axes[1], box.halfSizes.y);
  const Vec3 c = Scale(box.axes[2], box.halfSizes.z);
  const Vec3& C = box.centre;
  auto corner = [&](float sa, float sb, float sc) {
    return Vec3{C.x + sa * a.x + sb * b.x + sc * c.x, C.y + sa * a.y + sb * b.y + sc * c.y,
                C.z + sa * a.z + sb * b.z + sc * c.z};
  };
  // Corners 0 to 3 go round the +c face and 4 to 7 go round the -c face in the same order, so i
  // and i + 4 differ only along c. The edge table depends on this order. For a unit-axis box at
  // (0, 0, 10) with half sizes 1, corner 0 is (-1, -1, 11) and corner 4 is (-1, -1, 9).
  const Vec3 corners[8] = {corner(-1, -1, 1),  corner(1, -1, 1),  corner(1, 1, 1),  corner(-1, 1, 1),
                           corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1)};
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  // Each edge passes the near test on its own, so a box reaching through the near plane keeps the
  // edges wholly in front of it.
  for (const auto& edge : kEdges)
    DrawLine3DClipped(image, view, frame, corners[edge[0]], corners[edge[1]], clip, colour);
}

void DrawBox3D(Image& image, ViewProjection& view, Frame* frame, const OrientedBox& box, const uint32_t& colour) {
  DrawBox3DClipped(image, view, frame, box, WholeImageRect(image), colour);
}

void DrawSpherePoints(Image& image, ViewProjection& view, Frame* frame, const Vec3& centre, float radius,
                      const uint32_t& colour) {
  DrawPoint3D(image, view, frame, centre, 0xFFFFFFFFu);
  constexpr float kDegree = 3.14159265358979f / 180.0f;
  // 18 steps of d by 9 of e give 162 points. Past e = 90 the cosine is negative and the point
  // swings to the opposite side, so some coincide: d = 0, e = 160 falls on d = 180, e = 20.
  for (int d = 0; d < 360; d += 20) {
    for (int e = 0; e < 180; e += 20) {
      const float dr = static_cast<float>(d) * kDegree;
      const float er = static_cast<float>(e) * kDegree;
      const Vec3 offset{std::cos(dr) * std::cos(er), std::sin(dr) * std::cos(er), std::sin(er)};
      DrawPoint3D(image, view, frame, Add(centre, Scale(offset, radius)), colour);
    }
  }
}

void DrawText3DClipped(Image& image, ViewProjection& view, Frame* frame, const Vec3& point, const char* text,
                       const ClipRect& clip, const uint32_t& colour) {
  PixelPoint p;
  // Only the anchor point is projected; the text is not scaled by depth here, and the clip
  // rectangle trims it.
  if (ScreenPoint(view, frame, point, p)) DrawImageTextClipped(image, p, text, clip, colour);
}

void DrawText3D(Image& image, ViewProjection& view, Frame* frame, const Vec3& point, const char* text,
                const uint32_t& colour) {
  DrawText3DClipped(image, view, frame, point, text, WholeImageRect(image), colour);
}
