// Carrying points, directions and lengths between frames through the world.
#include "math/frame.h"

namespace {
// Maps points, directions and lengths from one frame's space to another's by applying the source's
// world placement and undoing the target's. Each conversion refreshes the caches it reads, so
// callers need no update beforehand. Points use scale, rotation and translation, directions
// rotation alone, and lengths scale alone.
float ZeroAsOne(float x) { return x == 0.0f ? 1.0f : x; }
}  // namespace

Vec3* FrameLocalToWorldPoint(Vec3* result, Frame* frame, const Vec3& p) {
  FrameUpdateWorld(frame);
  Vec3 w;
  Vec3Scale(&w, p, frame->worldScale);
  QuatRotateVec3(&w, frame->worldQ, w);
  return Vec3Add(result, frame->worldPos, w);
}

Vec3* GetWorldPosition(Vec3* result, Frame* frame) {
  return FrameGetPosition(result, frame, WorldFrame());
}

Vec3* TransformPointBetweenFrames(Vec3* result, Frame* target, Frame* source, const Vec3& p) {
  Vec3 w;
  FrameLocalToWorldPoint(&w, source, p);
  FrameUpdateWorld(target);
  Vec3Sub(&w, w, target->worldPos);
  QuatRotateVec3Inverse(&w, target->worldQ, w);
  return Vec3Scale(result, w, 1.0f / target->worldScale);
}

Vec3* RotateDirBetweenFrames(Vec3* result, Frame* target, Frame* source, const Vec3& v) {
  FrameUpdateWorld(source);
  FrameUpdateWorld(target);
  Vec3 w;
  QuatRotateVec3(&w, source->worldQ, v);
  // Only orientations take part, so with unit quaternions the vector keeps its length whatever the
  // scales.
  return QuatRotateVec3Inverse(result, target->worldQ, w);
}

Vec3* FrameRotateToWorld(Vec3* result, Frame* frame, const Vec3& v) {
  FrameUpdateWorld(frame);
  return QuatRotateVec3(result, frame->worldQ, v);
}

float FrameScaleLength(Frame* frame, float length) {
  FrameUpdateWorld(frame);
  return ZeroAsOne(frame->worldScale * length);
}

float FrameScaleRatio(Frame* target, Frame* source, float length) {
  FrameUpdateWorld(source);
  FrameUpdateWorld(target);
  // A length of 3 at source scale 2 is 6 in the world, and 1.5 in a target of scale 4.
  return ZeroAsOne(ZeroAsOne(source->worldScale * length) * (1.0f / target->worldScale));
}

void NormalizeFrameOrientation(Frame* frame) {
  Quaternion q;
  FrameGetOrientation(&q, frame, WorldFrame());
  Vec4Normalized(&q, q);
  // Goes through the setter, so the local orientation is rewritten and the frame is invalidated.
  FrameSetOrientation(frame, WorldFrame(), q);
}
