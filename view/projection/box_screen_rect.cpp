// Projects the corners of an oriented box to find the screen rectangle it
// covers, clipping the edges that cross the near plane.
#include "view/projection/box_screen_rect.h"

#include "math/transform.h"
#include "view/projection/view_projection.h"

#include <cmath>
#include <limits>

namespace {

constexpr uint32_t kOutside = 0x40;
// Tested both in the code of the whole box and in the outcodes of single corners.
constexpr uint32_t kNearPlane = 16;

// The tests are independent, without else, because the first point put into inverted bounds has to
// set both sides.
void Widen(ScreenBounds* b, float x, float y) {
  if (x < b->left) b->left = x;
  if (x > b->right) b->right = x;
  if (y < b->top) b->top = y;
  if (y > b->bottom) b->bottom = y;
}

// Truncation toward zero; values beyond the int range (a corner almost on a
// zero near plane) are held just inside its ends, so the one-pixel margin
// cannot overflow.
int32_t TruncateToInt(float v) {
  // NaN would fail both comparisons below and reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v >= 2147483520.0f) return std::numeric_limits<int32_t>::max() - 1;
  if (v <= -2147483520.0f) return std::numeric_limits<int32_t>::min() + 1;
  return static_cast<int32_t>(v);
}

void ClearResult(BoxScreenRect* result) {
  result->rect = ScreenRect{0, 0, 0, 0};
  result->visible = 0;
}

}  // namespace

BoxScreenRect* ComputeBoxScreenRect(BoxScreenRect* result, ViewProjection& view, Frame* boxFrame,
                                    const OrientedBox& box) {
  Transform T;
  GetRelativeTransform(&T, &view.viewFrame, boxFrame, kTransformFull);
  const uint32_t code = view.TestTransformedBox(T, box);
  // Cleared before the first return, so both early exits hand back zeros and visible 0.
  ClearResult(result);
  if (code & kOutside) return result;

  Vec3 centre, half[3];
  TransformApply(&centre, T, box.centre);
  const float halfSizes[3] = {box.halfSizes.x, box.halfSizes.y, box.halfSizes.z};
  // Turns each half axis into view space by the matrix alone; the translation is already in the
  // centre.
  for (int k = 0; k < 3; ++k) {
    Vec3 axis;
    Vec3Scale(&axis, box.axes[k], halfSizes[k]);
    Matrix3MulVec3(&half[k], T.matrix, axis);
  }
  Vec3 corners[8];
  bool skipped[8];
  for (int c = 0; c < 8; ++c) {
    corners[c] = centre;
    for (int k = 0; k < 3; ++k) {
      // Bit k of c picks the sign of half axis k: corner 5 (binary 101) is centre + half[0] -
      // half[1] + half[2].
      if (c & (1 << k)) {
        Vec3AddAssign(&corners[c], half[k]);
      } else {
        Vec3Sub(&corners[c], corners[c], half[k]);
      }
    }
    // A code of 0 spares the corner tests. Skipped corners must stay out of the division by z
    // below, where a zero or negative depth would give a false position.
    skipped[c] = code != 0 && (view.PointOutcode(corners[c]) & kNearPlane) != 0;
  }

  // Inverted bounds, so that the first corner replaces all four.
  ScreenBounds projected{kFloatMax, kFloatMax, -kFloatMax, -kFloatMax};
  bool visible = false;
  for (int c = 0; c < 8; ++c) {
    if (skipped[c]) continue;
    Widen(&projected, corners[c].x / corners[c].z, corners[c].y / corners[c].z);
    visible = true;
  }
  // Scaling the finished bounds once replaces scaling every corner. From here on the bounds are in
  // pixels, as AddClippedEdgeToRect expects.
  ScreenBounds screen{view.scaleX * projected.left + view.centreX,
                      view.scaleY * projected.top + view.centreY,
                      view.scaleX * projected.right + view.centreX,
                      view.scaleY * projected.bottom + view.centreY};
  if (!visible) return result;
  if (code & kNearPlane) {
    // Every box edge joins two corners that differ in one axis bit.
    for (int c = 0; c < 8; ++c) {
      if (!skipped[c]) continue;
      // Starting only from skipped corners visits each crossing edge once; an edge with both ends
      // skipped adds nothing.
      for (int k = 0; k < 3; ++k) {
        const int other = c ^ (1 << k);
        if (!skipped[other]) AddClippedEdgeToRect(view, &screen, corners[c], corners[other]);
      }
    }
  }
  // The margin makes up for the truncation, and nothing is clamped to the clip rectangle. With
  // scale 100 and centre 320, x/z of +-1/9 gives 308.9 and 331.1, stored as 307 and 332.
  result->rect.top = TruncateToInt(screen.top) - 1;
  result->rect.bottom = TruncateToInt(screen.bottom) + 1;
  result->rect.right = TruncateToInt(screen.right) + 1;
  result->rect.left = TruncateToInt(screen.left) - 1;
  result->visible = 1;
  return result;
}

void AddClippedEdgeToRect(const ViewProjection& view, ScreenBounds* bounds, const Vec3& behind,
                          const Vec3& inFront) {
  const float nearZ = view.nearDistance;
  // The share of the edge up to the near plane: depths 0 and 2 with near 1 give 0.5. The ends must
  // lie on different sides, as the caller ensures, or the divisor could be zero.
  const float a = (nearZ - behind.z) / (inFront.z - behind.z);
  const Vec3 crossing{behind.x + a * (inFront.x - behind.x), behind.y + a * (inFront.y - behind.y),
                      nearZ};
  Vec3 screen;
  view.Project(&screen, crossing);
  Widen(bounds, screen.x, screen.y);
}
