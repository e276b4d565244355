// Frame placements as the kernels see them: the world placement of a frame
// brought up to date without recursion, the object-to-view transform of a
// pass built into the kernel cache, and the eye in an object's space for
// the object-space face passes (shared with the reference face pass).
#pragma once

#include "math/vec.h"

class Frame;
struct ViewProjection;

// Brings frame's world orientation, position and scale up to date from the
// highest stale ancestor down (worldFrame is the root, always valid). The
// same values as FrameUpdateWorld, computed with rounding to nearest
// whatever mode the calling kernel runs in, since other code reads them; a
// zero scale product becomes 1.0, as in FrameUpdateWorld, so that no later
// reader divides by zero.
void KernelFrameUpdate(Frame* frame, Frame* worldFrame);

// How a kernel set forms the reciprocal of the view's world scale.
using ScaleReciprocal = float (*)(float);
float ExactReciprocal(float x);
// The processor's approximation (about 12 bits), without refinement.
float SseReciprocal(float x);

// M = (s_o / s_v) R(conj(q_v) q_o), T = R(q_v)^-1 (p_o - p_v) / s_v into the
// kernel cache (valid bit 1; the folded-projection bit cleared), both
// frames brought up to date first. With the exact reciprocal these are the
// values GetRelativeTransform gives in its full mode.
void BuildObjectToView(Frame* objectFrame, Frame* viewFrame, ScaleReciprocal reciprocal);

// The camera origin in frame's space: R(q_o)^-1 (p_v - p_o) / s_o, both
// frames brought up to date (exact division).
Vec3 EyeInFrame(ViewProjection& view, Frame* frame);
