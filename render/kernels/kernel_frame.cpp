// The kernels' frame update, object-to-view transform and eye position.
#include "render/kernels/kernel_frame.h"

#include "math/frame.h"
#include "math/matrix3.h"
#include "math/quaternion.h"
#include "render/kernels/kernel_cache.h"
#include "render/kernels/sse_control.h"
#include "view/projection/view_projection.h"

#include <xmmintrin.h>

namespace {

// One stale frame whose parent is valid (or the root).
void UpdateFromParent(Frame* frame, Frame* worldFrame) {
  Frame* parent = frame->parent;
  if (parent == worldFrame) {
    frame->worldQ = frame->localQ;
    frame->worldPos = frame->localPos;
    frame->worldScale = frame->localScale;
  } else {
    QuatMultiply(&frame->worldQ, parent->worldQ, frame->localQ);
    Vec3 offset;
    // The local position is in the parent's units and axes, so it is scaled, turned and only then
    // moved: with parent scale 2 and no turn, a local (1, 0, 0) lands at the parent's position
    // plus (2, 0, 0).
    Vec3Scale(&offset, frame->localPos, parent->worldScale);
    QuatRotateVec3(&offset, parent->worldQ, offset);
    Vec3Add(&frame->worldPos, parent->worldPos, offset);
    const float scale = frame->localScale * parent->worldScale;
    frame->worldScale = scale == 0.0f ? 1.0f : scale;
  }
  frame->worldValid = 1;
}

}  // namespace

void KernelFrameUpdate(Frame* frame, Frame* worldFrame) {
  // Tested before the control word is touched, so a frame that is already valid costs only this
  // check.
  if (frame->worldValid) return;
  // The placements are shared with code that rounds to nearest.
  SseControlScope nearest(kSseDefaultControlWord);
  // Each turn makes the highest stale frame of the chain valid; chains are
  // a handful of frames long.
  while (!frame->worldValid) {
    // The walk restarts from the requested frame each turn. With stale a under the root, b under a
    // and c under b, a request for c updates a, then b, then c, so each one reads a finished
    // parent.
    Frame* top = frame;
    while (top->parent != worldFrame && !top->parent->worldValid) top = top->parent;
    UpdateFromParent(top, worldFrame);
  }
}

float ExactReciprocal(float x) { return 1.0f / x; }

float SseReciprocal(float x) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x))); }

void BuildObjectToView(Frame* objectFrame, Frame* viewFrame, ScaleReciprocal reciprocal) {
  Frame* world = WorldFrame();
  KernelFrameUpdate(objectFrame, world);
  KernelFrameUpdate(viewFrame, world);
  Quaternion relative;
  // Undoing the view's turn after applying the object's gives one rotation straight from object
  // axes to view axes.
  QuatConjMultiply(&relative, viewFrame->worldQ, objectFrame->worldQ);
  Matrix3 rotation;
  Matrix3FromQuat(&rotation, relative);
  const float inverseViewScale = reciprocal(viewFrame->worldScale);
  Vec3 offset, origin;
  Vec3Sub(&offset, objectFrame->worldPos, viewFrame->worldPos);
  Vec3ScaleAssign(&offset, inverseViewScale);
  QuatRotateVec3Inverse(&origin, viewFrame->worldQ, offset);
  // With the exact reciprocal, object scale 3 and view scale 2 give an inverse of 0.5 and a ratio
  // of 1.5, while an object 10 units away gets an origin at distance 5. M and T share the same
  // reciprocal, so an approximate one shifts both alike.
  const float ratio = objectFrame->worldScale * inverseViewScale;
  KernelCache& cache = KernelCacheInstance;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) cache.M[r][c] = rotation.m[r][c] * ratio;
  cache.T[0] = origin.x;
  cache.T[1] = origin.y;
  cache.T[2] = origin.z;
  // The new M and T carry no screen scales, so the folded bit has to go or a later reader would
  // take them as projected. The other bits stay: 12 (view values and folded) becomes 5 (view
  // values and transform).
  cache.valid = (cache.valid | kCacheTransform) & ~kCacheProjectionFolded;
}

Vec3 EyeInFrame(ViewProjection& view, Frame* frame) {
  FrameUpdateWorld(frame);
  FrameUpdateWorld(&view.viewFrame);
  Vec3 offset, turned;
  Vec3Sub(&offset, view.viewFrame.worldPos, frame->worldPos);
  QuatRotateVec3Inverse(&turned, frame->worldQ, offset);
  Vec3 eye;
  // Vec3Scale hands back a pointer to its result, and the return copies the value out before the
  // local goes away.
  return *Vec3Scale(&eye, turned, 1.0f / frame->worldScale);
}
