// Object-space conversions: world frame placement, then the object's world
// placement (position, orientation, uniform scale); a zero scale counts as 1.
#include "math/collision/object_space.h"

#include "math/frame.h"
#include "math/quaternion.h"

#include <cmath>

namespace {

// Carries points and lengths between WorldFrame coordinates and a frame's local space, by way of
// the common space in which both frames keep worldPos, worldQ and worldScale. Each point
// conversion applies one placement as scale, rotate, translate, then undoes the other in the
// opposite order. Refresh has to run before those cached values are read, as either may be out of
// date.
float ScaleOrOne(float s) { return s == 0.0f ? 1.0f : s; }

void Refresh(Frame* frame) {
  Frame* world = WorldFrame();
  if (!world->worldValid) FrameUpdateWorld(world);
  if (!frame->worldValid) FrameUpdateWorld(frame);
}

}  // namespace

Vec3 WorldToObjectLocal(Frame* frame, const Vec3& p) {
  Refresh(frame);
  const Frame* world = WorldFrame();
  Vec3 w;
  Vec3Scale(&w, p, world->worldScale);
  QuatRotateVec3(&w, world->worldQ, w);
  Vec3Add(&w, w, world->worldPos);
  Vec3Sub(&w, w, frame->worldPos);
  QuatRotateVec3Inverse(&w, frame->worldQ, w);
  return *Vec3Scale(&w, w, 1.0f / ScaleOrOne(frame->worldScale));
}

Vec3 ObjectLocalToWorld(Frame* frame, const Vec3& p) {
  Refresh(frame);
  const Frame* world = WorldFrame();
  Vec3 w;
  Vec3Scale(&w, p, frame->worldScale);
  QuatRotateVec3(&w, frame->worldQ, w);
  Vec3Add(&w, w, frame->worldPos);
  Vec3Sub(&w, w, world->worldPos);
  QuatRotateVec3Inverse(&w, world->worldQ, w);
  return *Vec3Scale(&w, w, 1.0f / ScaleOrOne(world->worldScale));
}

float ObjectLengthToWorld(Frame* frame, float length) {
  Refresh(frame);
  // The absolute value keeps lengths positive under a mirrored scale: 3 at scale -2 gives 6.
  return length * std::fabs(ScaleOrOne(frame->worldScale));
}
