// The screen rectangle an oriented box covers, for the screen-space culling
// of the renderer and the views.
#pragma once

#include "math/bbox.h"
#include "math/frame.h"
#include "math/vec.h"
#include "shell/screen_rect.h"

#include <cstdint>

struct ViewProjection;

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

// The rectangle of the box placed in boxFrame; visible 0 and all zeros when
// no part of it lies in front of the near plane inside the view.
BoxScreenRect* ComputeBoxScreenRect(BoxScreenRect* result, ViewProjection& view, Frame* boxFrame,
                                    const OrientedBox& box);
// Widens bounds by the point where the edge from behind (nearer than the
// near plane) to inFront crosses the near plane.
void AddClippedEdgeToRect(const ViewProjection& view, ScreenBounds* bounds, const Vec3& behind,
                          const Vec3& inFront);
