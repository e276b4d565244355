// The screen rectangle an oriented box covers, for the screen-space culling
// of the renderer and the views.
#pragma once

#include <cstdint>

#include "math/bbox.h"
#include "math/frame.h"
#include "math/transform.h"
#include "math/vec.h"
#include "shell/screen_rect.h"

struct BoxScreenRect {
  ScreenRect rect;  // inclusive pixel bounds
  uint8_t visible;
};

// Screen bounds while they are being widened.
struct ScreenBounds {
  float left;
  float top;
  float right;
  float bottom;
};

// What the rectangle code reads of a view projection: the camera frame
// (whose local space is view space), the screen scales and centre, the near
// distance, and three of its tests.
class BoxScreenView {
 public:
  virtual ~BoxScreenView() = default;
  virtual Frame* CameraFrame() = 0;
  virtual float ScaleX() const = 0;
  virtual float ScaleY() const = 0;
  virtual float CentreX() const = 0;
  virtual float CentreY() const = 0;
  virtual float Near() const = 0;
  // 0x40 when the box (object space, T into view space) is outside the view
  // volume, else the planes it crosses (16 near, 32 far, 1/4 left/right,
  // 2/8 top/bottom), 0 when it is inside.
  virtual uint32_t TestTransformedBox(const Transform& T, const OrientedBox& box) const = 0;
  // 16 nearer than the near distance, 32 beyond the far one, 1/4/2/8 the sides.
  virtual uint32_t PointOutcode(const Vec3& viewPoint) const = 0;
  // Screen x, screen y and 1/z of a view-space point.
  virtual Vec3* Project(Vec3* result, const Vec3& viewPoint) const = 0;
};

// The rectangle of the box placed in boxFrame; visible 0 and all zeros when
// no part of it lies in front of the near plane inside the view.
BoxScreenRect* ComputeBoxScreenRect(BoxScreenRect* result, BoxScreenView& view, Frame* boxFrame,
                                    const OrientedBox& box);
// Widens bounds by the point where the edge from behind (nearer than the
// near plane) to inFront crosses the near plane.
void AddClippedEdgeToRect(const BoxScreenView& view, ScreenBounds* bounds, const Vec3& behind,
                          const Vec3& inFront);
