// The view projection: near and far planes, screen centre and clip
// rectangle of a view, and where its camera stands.
#pragma once

#include "math/frame.h"
#include "math/vec.h"

struct ViewProjection {
  float nearDistance = 1.0f;
  float farDistance = 1000.0f;
  float centreX = 0.0f, centreY = 0.0f;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  float scaleX = 1.0f, scaleY = 1.0f;  // pixels per unit at depth 1
  int kind = 1;  // 1 perspective, 2 orthographic, 4 and 8 vanishing point
  Vec3 vanishingPoint{0.0f, 0.0f, 0.0f};  // x, y and depth
  // The camera; its local space is view space.
  Frame frame;

  void SetNear(float d) { nearDistance = d; }
  void SetFar(float d) { farDistance = d; }
  void SetCentre(float x, float y) {
    centreX = x;
    centreY = y;
  }
  void SetClipRect(int left, int top, int right, int bottom) {
    clipLeft = left;
    clipTop = top;
    clipRight = right;
    clipBottom = bottom;
  }

  // 16 nearer than the near distance, 32 beyond the far one, 1 / 4 beyond
  // the left / right side and 2 / 8 beyond the top / bottom side of the
  // clip rectangle; 0 inside.
  int PointOutcode(const Vec3& p) const {
    int code = 0;
    if (p.z < nearDistance) code |= 16;
    if (p.z > farDistance) code |= 32;
    if (code & 16) return code;
    Vec3 s;
    Project(s, p);
    if (s.x < static_cast<float>(clipLeft)) code |= 1;
    if (s.x > static_cast<float>(clipRight)) code |= 4;
    if (s.y < static_cast<float>(clipTop)) code |= 2;
    if (s.y > static_cast<float>(clipBottom)) code |= 8;
    return code;
  }

  // Screen x, screen y and 1 / z of a view-space point.
  Vec3* Project(Vec3& result, const Vec3& p) const {
    const float inverseZ = p.z != 0.0f ? 1.0f / p.z : 0.0f;
    float x = p.x, y = p.y;
    if (kind & 2) {
      // orthographic: no division
    } else if (kind & 4 || kind & 8) {
      const float depth = p.z - vanishingPoint.z;
      const float a = depth != 0.0f ? p.z / depth : 0.0f;
      x = a * vanishingPoint.x + (1.0f - a) * p.x;
      y = a * vanishingPoint.y + (1.0f - a) * p.y;
    } else {
      x = p.x * inverseZ;
      y = p.y * inverseZ;
    }
    result = Vec3{x * scaleX + centreX, y * scaleY + centreY, inverseZ};
    return &result;
  }
};
