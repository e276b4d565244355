// Frame construction and destruction, the world frame, the child lists and
// the lazy world cache.
#include "math/frame.h"

#include <new>

namespace {

// Keeps frames in a tree under one world frame and works out each world placement from the local
// one only when asked. FrameUpdateWorld brings the parents up to date first, then caches the
// result; FrameSetParent and FrameAssign clear that cache after moving a frame. Children sit in a
// doubly linked sibling list with the newest first. FrameLinkToParent does not take a frame off
// its old list, so FrameUnlink has to come before it when a frame is already linked.
float ZeroAsOne(float x) { return x == 0.0f ? 1.0f : x; }

void SetIdentityPlacement(Frame* f) {
  QuatIdentity(&f->localQ);
  Vec3Zero(&f->localPos);
  f->localScale = 1.0f;
  QuatIdentity(&f->worldQ);
  Vec3Zero(&f->worldPos);
  f->worldScale = 1.0f;
  f->parent = nullptr;
  f->worldValid = 0;
  f->userWord = 0;
  f->prevSibling = nullptr;
  f->nextSibling = nullptr;
  f->firstChild = nullptr;
}

}  // namespace

Frame* WorldFrame() {
  // Built in static storage on first use and never destroyed: frames with
  // static lifetime may still hand their children to it at exit.
  alignas(Frame) static unsigned char storage[sizeof(Frame)];
  static Frame* const world = new (storage) Frame(Frame::WorldTag{});
  return world;
}

Frame::Frame(WorldTag) {
  // This constructor must not call WorldFrame, whose static it is still initialising. The parent
  // stays null, which is how the destructor recognises the world frame.
  SetIdentityPlacement(this);
  worldValid = 1;
}

Frame::Frame() {
  Frame* world = WorldFrame();
  SetIdentityPlacement(this);
  FrameLinkToParent(this, world);
}

Frame::Frame(Frame* parentFrame, const Vec3& position, const Quaternion& orientation, float scale) {
  SetIdentityPlacement(this);
  localQ = orientation;
  localPos = position;
  localScale = scale;
  FrameLinkToParent(this, parentFrame);
}

Frame::Frame(const Frame& source) : Frame() { FrameAssign(this, source); }

Frame& Frame::operator=(const Frame& source) {
  FrameAssign(this, source);
  return *this;
}

Frame::~Frame() {
  if (parent == nullptr) return;  // the world frame touches nothing
  // Children are handed to the parent first, so none is left pointing at a destroyed frame.
  FrameReparentChildren(this, parent);
  FrameUnlink(this);
}

void FrameAssign(Frame* frame, const Frame& source) {
  Frame* world = WorldFrame();
  if (frame == world || frame == &source) return;
  FrameUnlink(frame);
  if (&source == world) {
    QuatIdentity(&frame->localQ);
    Vec3Zero(&frame->localPos);
    frame->localScale = 1.0f;
    FrameLinkToParent(frame, world);
  } else {
    frame->localQ = source.localQ;
    frame->localPos = source.localPos;
    frame->localScale = source.localScale;
    FrameLinkToParent(frame, source.parent);
  }
  FrameInvalidate(frame);
}

void FrameLinkToParent(Frame* frame, Frame* parentFrame) {
  frame->parent = parentFrame;
  frame->prevSibling = nullptr;
  frame->nextSibling = parentFrame->firstChild;
  if (parentFrame->firstChild != nullptr) parentFrame->firstChild->prevSibling = frame;
  parentFrame->firstChild = frame;
}

Frame* FrameUnlink(Frame* frame) {
  Frame* next = frame->nextSibling;
  if (frame->prevSibling != nullptr) {
    frame->prevSibling->nextSibling = next;
  } else if (frame->parent != nullptr && frame->parent->firstChild == frame) {
    frame->parent->firstChild = next;
  }
  if (next != nullptr) next->prevSibling = frame->prevSibling;
  // The parent pointer stays set, so the caller has to link the frame again or discard it.
  frame->prevSibling = nullptr;
  frame->nextSibling = nullptr;
  return next;
}

void FrameSetParent(Frame* frame, Frame* newParent, bool keepWorld) {
  // newParent must lie outside the frame's own subtree, or the climb in FrameUpdateWorld would
  // never reach the world frame.
  if (frame == WorldFrame() || newParent == frame || newParent == frame->parent) return;
  // This comes before the relink, while the old parent still defines the world placement to keep.
  if (keepWorld) FrameRebaseLocal(frame, newParent);
  FrameUnlink(frame);
  FrameLinkToParent(frame, newParent);
  FrameInvalidate(frame);
}

void FrameReparentChildren(Frame* frame, Frame* newParent) {
  Frame* child = frame->firstChild;
  while (child != nullptr) {
    // Read before the move, which rewrites the child's sibling links.
    Frame* next = child->nextSibling;
    FrameSetParent(child, newParent, true);
    child = next;
  }
}

void FrameDetach(Frame* frame, bool keepWorld) {
  Frame* world = WorldFrame();
  if (frame == world || frame->parent == world) return;
  // The children stay behind with the old parent, so only the frame itself moves.
  FrameReparentChildren(frame, frame->parent);
  FrameSetParent(frame, world, keepWorld);
}

void FrameUpdateWorld(Frame* frame) {
  if (frame->worldValid) return;
  Frame* parentFrame = frame->parent;
  if (parentFrame == WorldFrame()) {
    frame->worldQ = frame->localQ;
    frame->worldPos = frame->localPos;
    frame->worldScale = frame->localScale;
  } else {
    FrameUpdateWorld(parentFrame);
    QuatMultiply(&frame->worldQ, parentFrame->worldQ, frame->localQ);
    Vec3 offset;
    // For a parent at x = 10 with scale 2 and no turn, a local x of 3 lands at 10 + 3 * 2 = 16.
    Vec3Scale(&offset, frame->localPos, parentFrame->worldScale);
    QuatRotateVec3(&offset, parentFrame->worldQ, offset);
    Vec3Add(&frame->worldPos, parentFrame->worldPos, offset);
    // A zero product is stored as 1, so frames below do not inherit a zero scale.
    frame->worldScale = ZeroAsOne(frame->localScale * parentFrame->worldScale);
  }
  frame->worldValid = 1;
}

void FrameInvalidate(Frame* frame) {
  if (!frame->worldValid) return;
  FrameInvalidateSubtree(frame->firstChild);
  frame->worldValid = 0;
}

void FrameInvalidateSubtree(Frame* first) {
  for (Frame* f = first; f != nullptr; f = f->nextSibling) {
    // A frame becomes valid only after its parent, so a stale frame has no valid descendants and
    // its branch can be skipped.
    if (!f->worldValid) continue;
    FrameInvalidateSubtree(f->firstChild);
    f->worldValid = 0;
  }
}
