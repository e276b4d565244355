// The one description of a view that everything which draws, culls or
// projects goes through: where the view sits (its frame), how view space maps
// to screen pixels (scales, centre, clip rectangle), the near and far
// distances and the perspective frustum derived from them. Every setter
// recomputes what depends on its input at once; there is no stale state.
//
// View space: x to the right, y down the screen, z forward (depth).
#pragma once

#include "math/bbox.h"
#include "math/frame.h"
#include "math/transform.h"
#include "math/vec.h"
#include "shell/screen_rect.h"

#include <cstdint>

// Outcode bits of a point, the vertex clip codes of the renderer, and the
// bits a visibility test answers with (kOutsideView alone: wholly outside).
enum : uint32_t {
  kOutcodeLeft = 0x1,
  kOutcodeTop = 0x2,
  kOutcodeRight = 0x4,
  kOutcodeBottom = 0x8,
  kOutcodeNear = 0x10,
  kOutcodeFar = 0x20,
  kOutcodeSides = 0xF,
  kOutcodePlanes = 0x3F,
  kOutsideView = 0x40,
};

struct ViewProjection {
  ViewProjection();  // the defaults below, then SetFov(76 degrees, 640, 480, 4, 3)

  // Stores the angle (radians); unless width is -1 also the viewport and
  // aspect sizes; then Recompute.
  void SetFov(float fieldOfViewRadians, int32_t width, int32_t height, int32_t aspectW, int32_t aspectH);
  void SetClipRect(const ScreenRect& rect);  // then Recompute
  void SetCentre(float x, float y);          // then UpdateFrustum
  // Scales as given; they hold until the next Recompute.
  void SetScales(float x, float y);
  // Never below 1.0.
  void SetNear(float distance);
  void SetFar(float distance);
  // New scales from the angle and the viewport, then UpdateFrustum.
  void Recompute();
  // Inverse scales, slopes and planes, depth factors. Far is kept beyond
  // near (near + 1, with a debug line) so the depth factors stay finite and
  // depth keeps growing away from the viewer.
  void UpdateFrustum();

  // Every field of `other` into this view, the frame by frame assignment
  // (saving and restoring a camera's view around a scene pass).
  void Assign(const ViewProjection& other);

  // Outcode of a view-space point (points exactly on a plane are inside).
  // Inline: the renderer codes every vertex with it.
  uint32_t PointOutcode(const Vec3& p) const {
    uint32_t code = 0;
    if (p.z < nearDistance) {
      code = kOutcodeNear;
    } else if (p.z > farDistance) {
      code = kOutcodeFar;
    }
    if (p.z * leftSlope > p.x) {
      code |= kOutcodeLeft;
    } else if (p.x > p.z * rightSlope) {
      code |= kOutcodeRight;
    }
    if (p.z * topSlope > p.y) {
      code |= kOutcodeTop;
    } else if (p.y > p.z * bottomSlope) {
      code |= kOutcodeBottom;
    }
    return code;
  }
  // (x / z x scale x + centre x, y / z x scale y + centre y, 1 / z).
  Vec3* Project(Vec3* result, const Vec3& p) const;
  // The view-space point of a screen point (x', y', 1 / z).
  Vec3* Unproject(Vec3* result, const Vec3& screen) const;
  // Pre-transformed screen vertex (screen x, screen y, depth 0 near .. 1
  // far, rhw) of a view-space point. Inline: the renderer projects every
  // used vertex with it.
  Vec4* ProjectVertex(Vec4* out, const Vec3& p) const {
    const float rhw = 1.0f / p.z;
    *out = Vec4{p.x * scaleX * rhw + centreX, p.y * scaleY * rhw + centreY, depthScale - depthOffset * rhw, rhw};
    return out;
  }
  // The same with depth and rhw taken at z + bias; the screen position is
  // unbiased.
  Vec4* ProjectBiased(Vec4* out, const Vec3& p, float bias) const;

  // Visibility of a sphere, a box or an oriented box: kOutsideView when
  // wholly outside, else the outcode bits of the planes crossed (0 inside).
  uint32_t TestSphere(const Vec3& viewCentre, float radius) const;
  // The box's bounding sphere; min and max given in `frame`.
  uint32_t TestBox(Frame* frame, const Vec3& min, const Vec3& max);
  uint32_t TestOrientedBox(Frame* frame, const OrientedBox& box);
  // `T` carries box space into view space.
  uint32_t TestTransformedBox(const Transform& T, const OrientedBox& box) const;

  // A world point in view space (through the view frame's world placement).
  Vec3* WorldToView(Vec3* result, const Vec3& world);

  float scaleX = 0.0f, scaleY = 0.0f;
  float centreX = 0.0f, centreY = 0.0f;
  float inverseScaleX = 0.0f, inverseScaleY = 0.0f;
  float nearDistance = 1.0f;
  float farDistance = 32000.0f;
  float leftSlope = 0.0f, topSlope = 0.0f, rightSlope = 0.0f, bottomSlope = 0.0f;
  // Unit normals through the eye, pointing out of the volume.
  Vec3 leftPlane{0, 0, 0}, rightPlane{0, 0, 0}, topPlane{0, 0, 0}, bottomPlane{0, 0, 0};
  float depthScale = 0.0f;   // far / (far - near)
  float depthOffset = 0.0f;  // near x far / (far - near)
  Frame viewFrame;           // a copy takes the source frame's parent and placement
  float fieldOfView = 0.0f;  // horizontal, radians
  int32_t viewportWidth = 640, viewportHeight = 480;
  int32_t aspectWidth = 4, aspectHeight = 3;
  ScreenRect clipRect;  // inclusive pixel bounds

 private:
  // The near, far and side steps shared by the two oriented-box tests.
  uint32_t TestBoxAxes(const Vec3& centre, const Vec3 halfAxes[3]) const;
};

// The default horizontal field of view: 76 degrees.
inline constexpr float kDefaultFieldOfView = 3.14159265f * 0.42222222f;

// Stores (left, top, right, bottom) in the rectangle's own order.
ScreenRect* ScreenRectSet(ScreenRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
ScreenRect* ScreenRectCopy(ScreenRect* to, const ScreenRect& from);
