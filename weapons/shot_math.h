// Value forms of the vector operations the shot code uses on almost every
// line (the math library's forms write through pointers).
#pragma once

#include "math/frame.h"
#include "math/quaternion.h"
#include "math/vec.h"

#include <cmath>

namespace shot {

inline Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 Scale(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Length(const Vec3& a) { return std::sqrt(Vec3LengthSq(a)); }
inline float Distance(const Vec3& a, const Vec3& b) { return Length(Sub(a, b)); }
// a / |a|; the zero vector stays zero.
inline Vec3 Unit(const Vec3& a) {
  const float l = Length(a);
  return l > 0.0f ? Scale(a, 1.0f / l) : a;
}
inline Vec3 WorldPosition(Frame* frame) {
  Vec3 p;
  GetWorldPosition(&p, frame);
  return p;
}
inline Quaternion WorldOrientation(Frame* frame) {
  Quaternion q;
  FrameGetOrientation(&q, frame, WorldFrame());
  return q;
}
// The frame's world orientation applied to v.
inline Vec3 Rotate(Frame* frame, const Vec3& v) {
  Vec3 out;
  QuatRotateVec3(&out, WorldOrientation(frame), v);
  return out;
}
// Turns the frame to look along dir; the world's y axis points down, so
// "up" is (0, -1, 0) unless another up vector is named.
inline void LookAlong(Frame* frame, const Vec3& dir, const Vec3& up = NegUnitY) {
  FrameSetOrientation(frame, WorldFrame(), QuatFromLookAt(dir, up));
}
// Turns the frame by three Euler angles in its own axes.
inline void TurnEuler(Frame* frame, float ax, float ay, float az) {
  FrameRotate(frame, frame, QuatFromEuler(ax, ay, az));
}

}  // namespace shot
