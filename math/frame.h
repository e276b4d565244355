// Transform frames: one hierarchy of placements under the world frame. A
// frame keeps its placement relative to its parent and caches its world
// placement, recomputed lazily from the highest stale ancestor down.
// Every getter and setter names a reference frame R the values are read or
// written in: the parent, the world frame, the frame itself or any other.
#pragma once

#include <cstdint>

#include "math/quaternion.h"
#include "math/vec.h"

class Frame {
 public:
  // Identity local placement, stale, first child of the world frame.
  Frame();
  // Local placement from the arguments, stale, first child of parent.
  Frame(Frame* parent, const Vec3& position, const Quaternion& orientation, float scale);
  // A sibling of source with source's local placement (see FrameAssign).
  Frame(const Frame& source);
  Frame& operator=(const Frame& source);
  // Hands the children to the parent, keeping their world placement.
  ~Frame();

  Quaternion localQ;
  Vec3 localPos;
  float localScale;
  Quaternion worldQ;  // cache
  Vec3 worldPos;      // cache
  float worldScale;   // cache
  Frame* parent;      // none only for the world frame
  uint8_t worldValid;
  uint32_t userWord;  // free for the owner; the frame operations only clear it
  Frame* prevSibling;
  Frame* nextSibling;
  Frame* firstChild;

 private:
  struct WorldTag {};
  explicit Frame(WorldTag);
  friend Frame* WorldFrame();
};

// The root frame (identity, always valid). Created on first use, before any
// frame links to it, and never destroyed, so it outlives every other frame.
Frame* WorldFrame();

// frame leaves its parent and becomes a child of source's parent with
// source's local placement (or a child of the world frame with identity
// placement when source is the world frame); its children stay with it.
// Nothing for the world frame or when source is frame.
void FrameAssign(Frame* frame, const Frame& source);

// Lazy world cache.
void FrameUpdateWorld(Frame* frame);
// Marks frame and its subtree stale (nothing when frame already is).
void FrameInvalidate(Frame* frame);
void FrameInvalidateSubtree(Frame* first);

// Placement relative to a reference frame.
Vec3* FrameGetPosition(Vec3* result, Frame* frame, Frame* reference);
void FrameSetPosition(Frame* frame, Frame* reference, const Vec3& position);
void FrameTranslate(Frame* frame, Frame* reference, const Vec3& offset);
Quaternion* FrameGetOrientation(Quaternion* result, Frame* frame, Frame* reference);
void FrameSetOrientation(Frame* frame, Frame* reference, const Quaternion& q);
void FrameRotate(Frame* frame, Frame* reference, const Quaternion& q);
float FrameGetScale(Frame* frame, Frame* reference);
void FrameSetScale(Frame* frame, Frame* reference, float scale);

// Hierarchy. The caller must not make a frame a child of its own descendant.
void FrameSetParent(Frame* frame, Frame* parent, bool keepWorld);
void FrameRebaseLocal(Frame* frame, Frame* newParent);
void FrameReparentChildren(Frame* frame, Frame* newParent);
void FrameDetach(Frame* frame, bool keepWorld);
void FrameLinkToParent(Frame* frame, Frame* parent);
// Leaves the parent's child list; returns the former next sibling. The parent
// pointer is left as it was.
Frame* FrameUnlink(Frame* frame);

// Points and directions.
Vec3* FrameLocalToWorldPoint(Vec3* result, Frame* frame, const Vec3& p);
Vec3* GetWorldPosition(Vec3* result, Frame* frame);
Vec3* TransformPointBetweenFrames(Vec3* result, Frame* target, Frame* source, const Vec3& p);
Vec3* RotateDirBetweenFrames(Vec3* result, Frame* target, Frame* source, const Vec3& v);
// v turned by frame's world orientation (no scale, no translation).
Vec3* FrameRotateToWorld(Vec3* result, Frame* frame, const Vec3& v);
// A length of frame's space in world units (0 taken as 1).
float FrameScaleLength(Frame* frame, float length);
// A length of source's space measured in target's space (0 taken as 1).
float FrameScaleRatio(Frame* target, Frame* source, float length);
// Re-normalises the world orientation after long chains of small rotations.
void NormalizeFrameOrientation(Frame* frame);
