// Reading and writing a frame's position, orientation and scale relative to
// a reference frame, and re-basing a frame under a new parent.
#include "math/frame.h"

namespace {

// Converts placements between a frame's stored local values and a chosen reference frame, with
// world space as the meeting point. The getters and setters refresh the caches of both frames
// first, then take a direct branch where the reference is the parent, the world frame or the frame
// itself, and otherwise go through world coordinates. Setters write local fields and then
// invalidate, so the caches they computed from must not be reused afterwards. The world frame has
// no parent, so getters answer for it separately and setters leave it alone. Zero scales are
// replaced by 1 where scales are combined.
float ZeroAsOne(float x) { return x == 0.0f ? 1.0f : x; }

// A world point carried into frame's space (frame must be up to date).
Vec3 WorldToLocal(const Frame& frame, const Vec3& w) {
  Vec3 p;
  // Translation, rotation and scale are undone in that order, the reverse of LocalToWorld. With
  // worldPos (10, 0, 0), no rotation and worldScale 2, the world point (14, 0, 0) becomes (4, 0,
  // 0) and then (2, 0, 0).
  Vec3Sub(&p, w, frame.worldPos);
  QuatRotateVec3Inverse(&p, frame.worldQ, p);
  return *Vec3Scale(&p, p, 1.0f / frame.worldScale);
}

// A point of frame's space carried into the world (frame must be up to date).
Vec3 LocalToWorld(const Frame& frame, const Vec3& p) {
  Vec3 w;
  Vec3Scale(&w, p, frame.worldScale);
  QuatRotateVec3(&w, frame.worldQ, w);
  return *Vec3Add(&w, frame.worldPos, w);
}

// parent.worldQ x local: the world orientation without touching the cache.
Quaternion ParentTimesLocal(const Frame& frame) {
  Quaternion q;
  // Reads the parent's cache, so the caller must have refreshed it and must have ruled out the
  // world frame, whose parent is null.
  QuatMultiply(&q, frame.parent->worldQ, frame.localQ);
  return q;
}

void UpdateBoth(Frame* frame, Frame* reference) {
  FrameUpdateWorld(frame);
  FrameUpdateWorld(reference);
}

}  // namespace

Vec3* FrameGetPosition(Vec3* result, Frame* frame, Frame* reference) {
  Frame* world = WorldFrame();
  UpdateBoth(frame, reference);
  if (frame == world) {
    // The remaining case is the world origin seen from the reference: one at (5, 0, 0), unrotated
    // and of scale 1, gives (-5, 0, 0).
    if (reference == world) return Vec3Zero(result);
    *result = WorldToLocal(*reference, Vec3{0.0f, 0.0f, 0.0f});
    return result;
  }
  // Tested before the world case so that a direct child of the world frame reads back exactly what
  // is stored.
  if (reference == frame->parent) {
    *result = frame->localPos;
  } else if (reference == world) {
    *result = frame->worldPos;
  } else if (reference == frame) {
    Vec3Zero(result);
  } else {
    *result = WorldToLocal(*reference, frame->worldPos);
  }
  return result;
}

void FrameSetPosition(Frame* frame, Frame* reference, const Vec3& position) {
  Frame* world = WorldFrame();
  if (frame == world) return;
  UpdateBoth(frame, reference);
  if (reference == frame->parent) {
    frame->localPos = position;
  } else if (reference == world) {
    frame->localPos = WorldToLocal(*frame->parent, position);
  } else {
    // Reference space to world, then world to parent space. When the reference is the frame
    // itself, the position is measured from its old placement, which the cache still holds.
    frame->localPos = WorldToLocal(*frame->parent, LocalToWorld(*reference, position));
  }
  // Comes last because the conversions above need the valid caches of the old placement.
  FrameInvalidate(frame);
}

void FrameTranslate(Frame* frame, Frame* reference, const Vec3& offset) {
  Frame* world = WorldFrame();
  if (frame == world) return;
  UpdateBoth(frame, reference);
  if (reference == frame->parent) {
    Vec3AddAssign(&frame->localPos, offset);
    FrameInvalidate(frame);
    return;
  }
  Vec3 step = offset;
  if (reference == frame) {
    // The offset is a vector of the frame's own space: move by its world
    // displacement.
    QuatRotateVec3(&step, frame->worldQ, offset);
    // An own-space offset grows with the world scale: (1, 0, 0) in an unrotated frame of
    // worldScale 2 is a world step of (2, 0, 0). The addition below then happens in world
    // coordinates.
    Vec3ScaleAssign(&step, frame->worldScale);
    reference = world;
  }
  Vec3 position;
  FrameGetPosition(&position, frame, reference);
  Vec3AddAssign(&position, step);
  FrameSetPosition(frame, reference, position);
}

Quaternion* FrameGetOrientation(Quaternion* result, Frame* frame, Frame* reference) {
  Frame* world = WorldFrame();
  UpdateBoth(frame, reference);
  if (frame == world) {
    if (reference == world) return QuatIdentity(result);
    Quaternion identity;
    return QuatConjMultiply(result, reference->worldQ, *QuatIdentity(&identity));
  }
  if (reference == frame->parent) {
    *result = frame->localQ;
  } else if (reference == world) {
    *result = frame->worldQ;
  } else if (reference == frame) {
    QuatIdentity(result);
  } else {
    // Computes R^-1 x parent x local. The conjugate stands in for the inverse, which holds for
    // unit quaternions only.
    QuatConjMultiply(result, reference->worldQ, ParentTimesLocal(*frame));
  }
  return result;
}

void FrameSetOrientation(Frame* frame, Frame* reference, const Quaternion& q) {
  Frame* world = WorldFrame();
  if (frame == world) return;
  UpdateBoth(frame, reference);
  if (reference == frame->parent) {
    frame->localQ = q;
  } else if (reference == world) {
    // Solves parent.worldQ x localQ = q for localQ.
    QuatConjMultiply(&frame->localQ, frame->parent->worldQ, q);
  } else {
    Quaternion inWorld;
    QuatMultiply(&inWorld, reference->worldQ, q);
    QuatConjMultiply(&frame->localQ, frame->parent->worldQ, inWorld);
  }
  FrameInvalidate(frame);
}

void FrameRotate(Frame* frame, Frame* reference, const Quaternion& q) {
  Frame* world = WorldFrame();
  if (frame == world) return;
  UpdateBoth(frame, reference);
  if (reference == frame->parent) {
    // Multiplying on the left turns about the parent's axes; the branch below multiplies on the
    // right, which turns about the frame's own axes.
    QuatMultiply(&frame->localQ, q, frame->localQ);
  } else if (reference == frame) {
    QuatMultiply(&frame->localQ, frame->localQ, q);
  } else {
    // Into R's space, rotate there, back into the parent's space.
    Quaternion t;
    QuatConjMultiply(&t, reference->worldQ, ParentTimesLocal(*frame));
    QuatMultiply(&t, q, t);
    QuatMultiply(&t, reference->worldQ, t);
    QuatConjMultiply(&frame->localQ, frame->parent->worldQ, t);
  }
  FrameInvalidate(frame);
}

float FrameGetScale(Frame* frame, Frame* reference) {
  Frame* world = WorldFrame();
  UpdateBoth(frame, reference);
  if (frame == world) {
    if (reference == world) return 1.0f;
    return ZeroAsOne(1.0f * (1.0f / reference->worldScale));
  }
  if (reference == frame->parent) return frame->localScale;
  if (reference == world) return frame->worldScale;
  if (reference == frame) return 1.0f;
  const float inWorld = ZeroAsOne(frame->parent->worldScale * frame->localScale);
  // With parent world scale 2, local scale 3 and reference world scale 4, the result is 6 / 4 =
  // 1.5.
  return ZeroAsOne(inWorld * (1.0f / reference->worldScale));
}

void FrameSetScale(Frame* frame, Frame* reference, float scale) {
  Frame* world = WorldFrame();
  if (frame == world) return;
  UpdateBoth(frame, reference);
  if (reference == frame->parent) {
    // Stored as given, zero included, while the other branches turn a zero result into 1.
    frame->localScale = scale;
  } else if (reference == world) {
    frame->localScale = ZeroAsOne(scale * (1.0f / frame->parent->worldScale));
  } else {
    const float inWorld = ZeroAsOne(reference->worldScale * scale);
    frame->localScale = ZeroAsOne(inWorld * (1.0f / frame->parent->worldScale));
  }
  FrameInvalidate(frame);
}

void FrameRebaseLocal(Frame* frame, Frame* newParent) {
  if (frame->parent == nullptr) return;
  UpdateBoth(frame, newParent);
  // World scale and orientation are captured before any local field is overwritten, and they come
  // from the old parent, so this must run before the parent pointer changes. A world scale of 6
  // under a new parent of world scale 3 becomes a local scale of 2. Neither the link nor the cache
  // validity is touched here.
  const float inWorld = ZeroAsOne(frame->parent->worldScale * frame->localScale);
  const Quaternion worldQ = ParentTimesLocal(*frame);
  frame->localScale = ZeroAsOne(inWorld * (1.0f / newParent->worldScale));
  frame->localPos = WorldToLocal(*newParent, frame->worldPos);
  QuatConjMultiply(&frame->localQ, newParent->worldQ, worldQ);
}
