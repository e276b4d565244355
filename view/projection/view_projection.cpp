// The view projection's set-up (scales, frustum slopes and planes, depth
// factors) and the mapping of view-space points to the screen and back.
#include "view/projection/view_projection.h"

#include "math/quaternion.h"
#include "shell/debug_stream.h"

#include <cmath>

namespace {

// The length is at least 1 for the side planes built here, since each passes a component of 1 or
// -1, so the division has no zero case.
Vec3 Normalised(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  return Vec3{x / length, y / length, z / length};
}

}  // namespace

ViewProjection::ViewProjection() { SetFov(kDefaultFieldOfView, 640, 480, 4, 3); }

void ViewProjection::Assign(const ViewProjection& other) {
  if (this != &other) *this = other;
}

void ViewProjection::SetFov(float angle, int32_t width, int32_t height, int32_t aspectW, int32_t aspectH) {
  fieldOfView = angle;
  // Only width is tested: -1 keeps all four stored sizes, whatever the other arguments hold.
  if (width != -1) {
    viewportWidth = width;
    viewportHeight = height;
    aspectWidth = aspectW;
    aspectHeight = aspectH;
  }
  Recompute();
}

void ViewProjection::SetClipRect(const ScreenRect& rect) {
  clipRect = rect;
  // Going through Recompute also rebuilds the scales from the field of view, so scales given to
  // SetScales are replaced here.
  Recompute();
}

void ViewProjection::SetCentre(float x, float y) {
  centreX = x;
  centreY = y;
  UpdateFrustum();
}

void ViewProjection::SetScales(float x, float y) {
  scaleX = x;
  scaleY = y;
  UpdateFrustum();
}

void ViewProjection::SetNear(float distance) {
  // Written so that a value that is not a number also becomes 1.0.
  nearDistance = distance >= 1.0f ? distance : 1.0f;
  UpdateFrustum();
}

void ViewProjection::SetFar(float distance) {
  // Stored unchecked; UpdateFrustum replaces a value not beyond near. With near 50, a far of 20
  // becomes 51, and lowering near afterwards does not bring 20 back.
  farDistance = distance;
  UpdateFrustum();
}

void ViewProjection::Recompute() {
  // Puts the edge of the field of view half a viewport width from the centre: 640 pixels at 76
  // degrees give about 410.
  scaleX = static_cast<float>(viewportWidth) / (2.0f * std::tan(fieldOfView * 0.5f));
  const float viewportRatio = static_cast<float>(viewportWidth) / static_cast<float>(viewportHeight);
  const float aspectRatio = static_cast<float>(aspectWidth) / static_cast<float>(aspectHeight);
  // Corrects for pixels that are not square: 1280 x 1024 shown at 4:3 gives 1.25 / 1.333, so
  // scaleY is 0.9375 of scaleX.
  scaleY = scaleX * viewportRatio / aspectRatio;
  UpdateFrustum();
}

void ViewProjection::UpdateFrustum() {
  inverseScaleX = 1.0f / scaleX;
  inverseScaleY = 1.0f / scaleY;
  // One pixel wider than the clip rectangle on every side.
  leftSlope = (static_cast<float>(clipRect.left) - centreX - 1.0f) * inverseScaleX;
  // For a clip of 0 to 639 and centre 320, left is -321 and right 320, each over scaleX.
  rightSlope = (static_cast<float>(clipRect.right) - centreX + 1.0f) * inverseScaleX;
  topSlope = (static_cast<float>(clipRect.top) - centreY - 1.0f) / scaleY;
  bottomSlope = (static_cast<float>(clipRect.bottom) - centreY + 1.0f) / scaleY;
  // The dot product with a point has the sign of z * leftSlope - x, positive outside, which agrees
  // with PointOutcode.
  leftPlane = Normalised(-1.0f, 0.0f, leftSlope);
  rightPlane = Normalised(1.0f, 0.0f, -rightSlope);
  topPlane = Normalised(0.0f, -1.0f, topSlope);
  bottomPlane = Normalised(0.0f, 1.0f, -bottomSlope);
  // The scripts hand far over unchecked; at or below near the depth factors
  // would divide by zero or run backwards.
  if (!(farDistance > nearDistance)) {
    DebugStream << "(ViewProjection) far " << farDistance << " is not beyond near " << nearDistance
                << ": far set to " << nearDistance + 1.0f << "\n";
    farDistance = nearDistance + 1.0f;
  }
  // Makes depthScale - depthOffset / z run from 0 at near to 1 at far: near 10 and far 1000 give
  // about 1.0101 and 10.101.
  depthScale = farDistance / (farDistance - nearDistance);
  depthOffset = nearDistance * depthScale;
}

Vec3* ViewProjection::Project(Vec3* result, const Vec3& p) const {
  return Vec3Set(result, p.x / p.z * scaleX + centreX, p.y / p.z * scaleY + centreY, 1.0f / p.z);
}

Vec3* ViewProjection::Unproject(Vec3* result, const Vec3& s) const {
  // Dividing by s.z, which holds 1 / z, multiplies by the depth and so undoes Project; s.z must
  // not be zero.
  return Vec3Set(result, (s.x - centreX) * inverseScaleX / s.z, (s.y - centreY) * inverseScaleY / s.z, 1.0f / s.z);
}

Vec4* ViewProjection::ProjectBiased(Vec4* out, const Vec3& p, float bias) const {
  const float r = 1.0f / p.z;
  const float rb = 1.0f / (p.z + bias);
  return Vec4Set(out, p.x * scaleX * r + centreX, p.y * scaleY * r + centreY, depthScale - depthOffset * rb, rb);
}

Vec3* ViewProjection::WorldToView(Vec3* result, const Vec3& world) {
  // Refreshes the world placement before its position, rotation and scale are read below; they are
  // then undone in that order.
  FrameUpdateWorld(&viewFrame);
  Vec3 offset;
  Vec3Sub(&offset, world, viewFrame.worldPos);
  QuatRotateVec3Inverse(result, viewFrame.worldQ, offset);
  return Vec3DivScalar(result, *result, viewFrame.worldScale);
}

ScreenRect* ScreenRectSet(ScreenRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  rect->top = top;
  rect->bottom = bottom;
  rect->right = right;
  rect->left = left;
  return rect;
}

ScreenRect* ScreenRectCopy(ScreenRect* to, const ScreenRect& from) {
  *to = from;
  return to;
}
