// Placing and projecting 3D debug shapes and drawing them with the 2D
// routines.
#include "image/draw_3d.h"

#include <cmath>

namespace {

// Multiplies row by row, so the matrix columns are the turned frame's axes. PlaceInView uses this
// to go from local to world space and RotateInverse to go from world to camera space. The drawing
// routines below all build on that path: place the point, test it against the near plane, project
// it, truncate it to a pixel and pass it to a 2D routine.
Vec3 Rotate(const Matrix3& r, const Vec3& v) {
  return Vec3{r.m[0][0] * v.x + r.m[0][1] * v.y + r.m[0][2] * v.z,
              r.m[1][0] * v.x + r.m[1][1] * v.y + r.m[1][2] * v.z,
              r.m[2][0] * v.x + r.m[2][1] * v.y + r.m[2][2] * v.z};
}

// The inverse of a rotation is its transpose.
Vec3 RotateInverse(const Matrix3& r, const Vec3& v) {
  // Reads columns where Rotate reads rows. This undoes the turn only while the matrix is a pure
  // rotation, which is why scale is kept apart from it and handled separately.
  return Vec3{r.m[0][0] * v.x + r.m[1][0] * v.y + r.m[2][0] * v.z,
              r.m[0][1] * v.x + r.m[1][1] * v.y + r.m[2][1] * v.z,
              r.m[0][2] * v.x + r.m[1][2] * v.y + r.m[2][2] * v.z};
}

// Truncation toward zero to a pixel, held in a range where it is defined.
int32_t ToPixel(float v) {
  // Converting an out-of-range float to an integer is undefined, so far-off values are pinned to
  // plus or minus 1,000,000,000. The negated test also catches NaN, which ends up at the negative
  // limit.
  if (!(v > -1.0e9f && v < 1.0e9f)) return v > 0 ? 1000000000 : -1000000000;
  return static_cast<int32_t>(v);
}

constexpr int kNearBit = 16;

// The screen point of a local point; false when it is nearer than the near plane.
bool ScreenPoint(const DebugView& view, const DebugPlacement& frame, const Vec3& local,
                 PixelPoint& out) {
  const Vec3 v = PlaceInView(view, frame, local);
  // Only the near bit rejects a point; one beyond the far distance is still projected and drawn.
  // On rejection the output point is left unset, so callers must check the result before using it.
  if (DebugPointOutcode(view, v) & kNearBit) return false;
  const Vec3 s = DebugProject(view, v);
  out = PixelPoint{ToPixel(s.x), ToPixel(s.y)};
  return true;
}

Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(const Vec3& a, float s) { return Vec3{a.x * s, a.y * s, a.z * s}; }

}  // namespace

Vec3 PlaceInView(const DebugView& view, const DebugPlacement& frame, const Vec3& local) {
  // Scale, then rotate, then translate: with scale 2, no rotation and position (5, 0, 0), local
  // (1, 0, 0) lands at (7, 0, 0).
  const Vec3 world = Add(Rotate(frame.rotation, Scale(local, frame.scale)), frame.position);
  const Vec3 relative{world.x - view.camera.position.x, world.y - view.camera.position.y,
                      world.z - view.camera.position.z};
  // A camera scale of zero is treated as 1 to avoid dividing by zero.
  const float inverseScale = view.camera.scale != 0.0f ? 1.0f / view.camera.scale : 1.0f;
  // Undoes the camera's placement in reverse order, its position having been subtracted first.
  return Scale(RotateInverse(view.camera.rotation, relative), inverseScale);
}

int DebugPointOutcode(const DebugView& view, const Vec3& p) {
  int code = 0;
  // Both comparisons are strict, so a point exactly on either plane gets no bit.
  if (p.z < view.nearDistance) code |= kNearBit;
  if (p.z > view.farDistance) code |= 32;
  return code;
}

Vec3 DebugProject(const DebugView& view, const Vec3& p) {
  // A depth of zero gives 0 rather than infinity, which puts a perspective point at the view
  // centre.
  const float inverseZ = p.z != 0.0f ? 1.0f / p.z : 0.0f;
  float x = p.x, y = p.y;
  // This bit is tested first, so it wins if the vanishing-point bits are set as well.
  if (view.kind & 2) {
    // orthographic: no division
  } else if (view.kind & (4 | 8)) {
    const float depth = p.z - view.vanishingPoint.z;
    // Finds where the line from the point through the vanishing point crosses z = 0. With the
    // point at x 4, z 10 and the vanishing point at x 0, z -10, depth is 20, a is 0.5 and x
    // becomes 2.
    const float a = depth != 0.0f ? p.z / depth : 0.0f;
    x = a * view.vanishingPoint.x + (1.0f - a) * p.x;
    y = a * view.vanishingPoint.y + (1.0f - a) * p.y;
  } else {
    x = p.x * inverseZ;
    y = p.y * inverseZ;
  }
  return Vec3{x * view.scaleX + view.centreX, y * view.scaleY + view.centreY, inverseZ};
}

void DrawPoint3DClipped(Image& image, const DebugView& view, const DebugPlacement& frame,
                        const Vec3& point, const ClipRect& clip, const uint32_t& colour) {
  PixelPoint p;
  if (ScreenPoint(view, frame, point, p)) DrawPixelClipped(image, p, clip, colour);
}

void DrawPoint3D(Image& image, const DebugView& view, const DebugPlacement& frame,
                 const Vec3& point, const uint32_t& colour) {
  DrawPoint3DClipped(image, view, frame, point, WholeImageRect(image), colour);
}

void DrawLine3DClipped(Image& image, const DebugView& view, const DebugPlacement& frame,
                       const Vec3& from, const Vec3& to, const ClipRect& clip,
                       const uint32_t& colour) {
  PixelPoint a, b;
  // Both ends must pass the near test. A line crossing the near plane is left out whole, not
  // shortened.
  if (!ScreenPoint(view, frame, from, a) || !ScreenPoint(view, frame, to, b)) return;
  DrawLine(image, a, b, clip, colour);
}

void DrawLine3D(Image& image, const DebugView& view, const DebugPlacement& frame, const Vec3& from,
                const Vec3& to, const uint32_t& colour) {
  DrawLine3DClipped(image, view, frame, from, to, WholeImageRect(image), colour);
}

void DrawFrameAxesClipped(Image& image, const DebugView& view, const DebugPlacement& frame,
                          const char* label, const ClipRect& clip) {
  PixelPoint origin, x, y, z;
  // Projects all four points before drawing, so the axes appear together or not at all. Their
  // length is 10 local units, which the frame's scale then multiplies.
  if (!ScreenPoint(view, frame, Vec3{0, 0, 0}, origin) ||
      !ScreenPoint(view, frame, Vec3{10, 0, 0}, x) ||
      !ScreenPoint(view, frame, Vec3{0, 10, 0}, y) ||
      !ScreenPoint(view, frame, Vec3{0, 0, 10}, z)) {
    return;
  }
  DrawLine(image, origin, x, clip, 0xFFFF0000u);
  DrawLine(image, origin, y, clip, 0xFF00FF00u);
  DrawLine(image, origin, z, clip, 0xFF0000FFu);
  // Drawn last, so the label lies over the lines where they meet.
  DrawImageTextClipped(image, origin, label, clip, 0xFFFFFFFFu);
}

void DrawFrameAxes(Image& image, const DebugView& view, const DebugPlacement& frame,
                   const char* label) {
  DrawFrameAxesClipped(image, view, frame, label, WholeImageRect(image));
}

void DrawBox3DClipped(Image& image, const DebugView& view, const DebugPlacement& frame,
                      const DebugBox& box, const ClipRect& clip, const uint32_t& colour) {
  // Each axis is stretched to its half size, so a corner is the centre plus or minus these three
  // vectors.
  const Vec3 a = Scale(box.axes[0], box.halfSizes[0]);
  const Vec3 b = Scale(box.axes[1], box.halfSizes[1]);
  const Vec3 c = Scale(box.axes[2], box.halfSizes[2]);
  const Vec3& C = box.centre;
  auto corner = [&](float sa, float sb, float sc) {
    return Vec3{C.x + sa * a.x + sb * b.x + sc * c.x, C.y + sa * a.y + sb * b.y + sc * c.y,
                C.z + sa * a.z + sb * b.z + sc * c.z};
  };
  // Corners 0 to 3 go round the positive c face and 4 to 7 round the negative one in the same
  // order, so i and i + 4 are always joined by an edge. The edge table depends on this numbering.
  const Vec3 corners[8] = {corner(-1, -1, 1),  corner(1, -1, 1),  corner(1, 1, 1),
                           corner(-1, 1, 1),   corner(-1, -1, -1), corner(1, -1, -1),
                           corner(1, 1, -1),   corner(-1, 1, -1)};
  // Four edges for each face, then the four that connect them. Each is drawn separately, so an
  // edge with an end too near the camera drops out without affecting the rest.
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& edge : kEdges) {
    DrawLine3DClipped(image, view, frame, corners[edge[0]], corners[edge[1]], clip, colour);
  }
}

void DrawBox3D(Image& image, const DebugView& view, const DebugPlacement& frame,
               const DebugBox& box, const uint32_t& colour) {
  DrawBox3DClipped(image, view, frame, box, WholeImageRect(image), colour);
}

void DrawSpherePoints(Image& image, const DebugView& view, const DebugPlacement& frame,
                      const Vec3& centre, float radius, const uint32_t& colour) {
  // The centre is white whatever colour is given, which sets it apart from the surface points.
  DrawPoint3D(image, view, frame, centre, 0xFFFFFFFFu);
  constexpr float kDegree = 3.14159265358979f / 180.0f;
  for (int d = 0; d < 360; d += 20) {
    for (int e = 0; e < 180; e += 20) {
      const float dr = static_cast<float>(d) * kDegree;
      const float er = static_cast<float>(e) * kDegree;
      // A unit direction: d turns about the z axis and e tilts towards it, so multiplying by the
      // radius puts the point on the surface. For d = 0 and e = 20 it is about (0.94, 0, 0.34).
      const Vec3 offset{std::cos(dr) * std::cos(er), std::sin(dr) * std::cos(er), std::sin(er)};
      DrawPoint3D(image, view, frame, Add(centre, Scale(offset, radius)), colour);
    }
  }
}

void DrawText3DClipped(Image& image, const DebugView& view, const DebugPlacement& frame,
                       const Vec3& point, const char* text, const ClipRect& clip,
                       const uint32_t& colour) {
  PixelPoint p;
  // Only the anchor point is projected, and no depth is passed on to the text routine, so distance
  // does not change the size of the letters.
  if (ScreenPoint(view, frame, point, p)) DrawImageTextClipped(image, p, text, clip, colour);
}

void DrawText3D(Image& image, const DebugView& view, const DebugPlacement& frame,
                const Vec3& point, const char* text, const uint32_t& colour) {
  DrawText3DClipped(image, view, frame, point, text, WholeImageRect(image), colour);
}
