// Transform frames: placement relative to reference frames, the lazy world
// cache, and hierarchy changes that keep world placement.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "math/frame.h"
#include "math/transform.h"
#include "math/tests/vec_expect.h"

namespace {

// Equal rotations up to the sign of the quaternion.
void ExpectSameRotation(const Quaternion& q, const Quaternion& e, float tol = 1e-5f) {
  // For unit quaternions this is the cosine of half the angle between the rotations, and q and -q
  // give opposite signs. Both inputs must have unit length; the default tolerance then admits
  // about 0.009 radians.
  const float dot = q.x * e.x + q.y * e.y + q.z * e.z + q.w * e.w;
  EXPECT_NEAR(std::fabs(dot), 1.0f, tol);
}

// Reading through the world frame also fills the lazy world cache of f, which some tests below use
// on purpose.
Vec3 WorldPos(Frame* f) {
  Vec3 p;
  return *FrameGetPosition(&p, f, WorldFrame());
}

Quaternion WorldQ(Frame* f) {
  Quaternion q;
  return *FrameGetOrientation(&q, f, WorldFrame());
}

// Frames with static lifetime link to the world frame before main runs and,
// at exit, staticParent (destroyed first) hands staticChild back to it.
Frame staticChild;
Frame staticParent(WorldFrame(), Vec3{5, 0, 0}, Quaternion{0, 0, 0, 1}, 2.0f);

TEST(Frame, StaticFramesLinkToTheWorldBeforeMain) {
  EXPECT_EQ(staticParent.parent, WorldFrame());
  // The last argument asks for the world placement to be kept: the child sits at the origin, so
  // its local x becomes (0 - 5) / 2 = -2.5.
  FrameSetParent(&staticChild, &staticParent, true);
  EXPECT_EQ(staticParent.firstChild, &staticChild);
  ExpectVecNear(staticChild.localPos, Vec3{-2.5f, 0, 0});
}

TEST(Frame, NewFrameSitsAtTheWorldOrigin) {
  Frame f;
  // New children are linked at the front, so the newest frame is the world's first child.
  EXPECT_EQ(WorldFrame()->firstChild, &f);
  EXPECT_EQ(f.parent, WorldFrame());
  // Construction leaves the world cache unfilled; the first read computes it.
  EXPECT_EQ(f.worldValid, 0);
  ExpectVecNear(WorldPos(&f), Vec3{0, 0, 0}, 0);
  EXPECT_EQ(FrameGetScale(&f, WorldFrame()), 1.0f);
  EXPECT_EQ(WorldFrame()->worldValid, 1);
}

TEST(Frame, SetPositionInTheWorldUnderAScaledParent) {
  Frame parent(WorldFrame(), Vec3{10, 0, 0}, Quaternion{0, 0, 0, 1}, 2.0f);
  Frame f(&parent, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  // The stored local position is (14 - 10) / 2 = 2, with the parent's offset removed before its
  // scale.
  FrameSetPosition(&f, WorldFrame(), Vec3{14, 0, 0});
  ExpectVecNear(f.localPos, Vec3{2, 0, 0}, 0);
  ExpectVecNear(WorldPos(&f), Vec3{14, 0, 0}, 0);
}

TEST(Frame, ItselfAsReference) {
  Frame parent(WorldFrame(), Vec3{1, 2, 3}, QuatFromEuler(0.3f, 0.2f, 0.1f), 3.0f);
  Frame f(&parent, Vec3{4, 5, 6}, QuatFromEuler(1, 0, 0), 0.5f);
  Vec3 p;
  Quaternion q;
  // Relative to itself a frame is the identity, exactly and whatever its parents are, hence the
  // zero tolerance.
  ExpectVecNear(*FrameGetPosition(&p, &f, &f), Vec3{0, 0, 0}, 0);
  FrameGetOrientation(&q, &f, &f);
  EXPECT_EQ(q.w, 1.0f);
  EXPECT_EQ(FrameGetScale(&f, &f), 1.0f);
}

TEST(Frame, ZeroScaleQuotientsBecomeOne) {
  Frame parent(WorldFrame(), Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 2.0f);
  Frame f(&parent, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  // Against the world the local scale is the quotient 0 / 2 = 0, which is replaced by 1. Against
  // the direct parent, as in the next call, the value is stored as given and may be 0.
  FrameSetScale(&f, WorldFrame(), 0.0f);
  EXPECT_EQ(f.localScale, 1.0f);
  FrameSetScale(&f, &parent, 0.0f);
  EXPECT_EQ(f.localScale, 0.0f);
  FrameSetScale(&f, WorldFrame(), 6.0f);
  EXPECT_EQ(f.localScale, 3.0f);
  EXPECT_EQ(FrameGetScale(&f, WorldFrame()), 6.0f);
}

// Setting a value in a reference frame and reading it back in the same frame
// gives it back, whichever kind of reference it is.
TEST(Frame, SettersAndGettersAgreeInEveryReference) {
  Frame grand(WorldFrame(), Vec3{5, -1, 2}, QuatFromEuler(0.4f, 0.1f, -0.3f), 2.0f);
  Frame parent(&grand, Vec3{1, 2, 3}, QuatFromEuler(-0.2f, 0.9f, 0.5f), 0.5f);
  Frame f(&parent, Vec3{0, 1, 0}, QuatFromEuler(0.1f, 0.1f, 0.1f), 1.5f);
  Frame other(WorldFrame(), Vec3{-3, 4, 7}, QuatFromEuler(1.0f, -1.0f, 0.5f), 4.0f);
  // The references cover the direct parent, the world, a frame on another branch and a more
  // distant ancestor.
  for (Frame* reference : {&parent, WorldFrame(), &other, &grand}) {
    SCOPED_TRACE(reference == &parent ? "parent" : reference == WorldFrame() ? "world" : "other");
    const Vec3 p{1.5f, -2.0f, 0.25f};
    const Quaternion q = QuatFromEuler(0.7f, -0.4f, 1.2f);
    // All three parts are set anew for each reference, so nothing carries over from the previous
    // round. The reads follow all the setters, which shows that setting orientation and scale does
    // not disturb the position.
    FrameSetPosition(&f, reference, p);
    FrameSetOrientation(&f, reference, q);
    FrameSetScale(&f, reference, 3.0f);
    Vec3 gotP;
    Quaternion gotQ;
    ExpectVecNear(*FrameGetPosition(&gotP, &f, reference), p);
    ExpectSameRotation(*FrameGetOrientation(&gotQ, &f, reference), q);
    EXPECT_NEAR(FrameGetScale(&f, reference), 3.0f, 1e-5f);

    FrameTranslate(&f, reference, Vec3{1, 1, 1});
    ExpectVecNear(*FrameGetPosition(&gotP, &f, reference), Vec3{2.5f, -1.0f, 1.25f});
    const Quaternion turn = QuatFromAxisAngle(Vec3{0, 1, 0}, 0.5f);
    FrameRotate(&f, reference, turn);
    // A turn in the reference's axes multiplies from the left, so it acts after the orientation q.
    Quaternion expected;
    ExpectSameRotation(*FrameGetOrientation(&gotQ, &f, reference), *QuatMultiply(&expected, turn, q));
  }
}

TEST(Frame, TranslateAndRotateInTheFramesOwnAxes) {
  Frame parent(WorldFrame(), Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 2.0f);
  Frame f(&parent, Vec3{1, 0, 0}, QuatFromAxisAngle(Vec3{0, 0, 1}, kPi / 2), 1.0f);
  // Own x is world y; world scale 2 doubles the step.
  FrameTranslate(&f, &f, Vec3{1, 0, 0});
  // The start is (2, 0, 0) in the world, the local x of 1 times the parent's scale 2, and the step
  // adds (0, 2, 0).
  ExpectVecNear(WorldPos(&f), Vec3{2, 2, 0});
  // A rotation about the own x axis (world y) is applied after the local one.
  FrameRotate(&f, &f, QuatFromAxisAngle(Vec3{1, 0, 0}, kPi / 2));
  // The first turn, about z, left the own z axis in place; the quarter turn about world y then
  // carries it to world x.
  Vec3 z;
  QuatRotateVec3(&z, WorldQ(&f), Vec3{0, 0, 1});
  ExpectVecNear(z, Vec3{1, 0, 0});
}

struct Placement {
  Vec3 position;
  Quaternion orientation;
  float scale;
};

TEST(Frame, ReparentingKeepsWorldPlacement) {
  const Placement placements[] = {
      {{0, 0, 0}, {0, 0, 0, 1}, 1.0f},
      {{10, 0, 0}, {0, 0, 0, 1}, 2.0f},
      {{1, -2, 3}, QuatFromEuler(0.5f, 1.0f, -0.7f), 0.25f},
      {{-4, 6, 2}, QuatFromAxisAngle(Vec3{1, 1, 0}, 2.5f), 3.0f},
  };
  // Every placement is paired with every other and with itself, so rotated, scaled and plain
  // parents all occur on both sides of the move.
  for (const Placement& from : placements) {
    for (const Placement& to : placements) {
      Frame oldParent(WorldFrame(), from.position, from.orientation, from.scale);
      Frame newParent(WorldFrame(), to.position, to.orientation, to.scale);
      Frame grandChild(WorldFrame(), Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
      // Declared last, f is destroyed first and hands grandChild to newParent while both still
      // exist.
      Frame f(&oldParent, Vec3{1, 2, 3}, QuatFromEuler(0.2f, -0.3f, 0.4f), 1.5f);
      FrameSetParent(&grandChild, &f, false);
      // Writing the field directly bypasses FrameSetPosition, so it is done before the first
      // WorldPos call on this frame caches a world position.
      grandChild.localPos = Vec3{0, 1, 0};
      // These values have to be read before the move, since they are what it must preserve.
      const Vec3 pos = WorldPos(&f), grandPos = WorldPos(&grandChild);
      const Quaternion q = WorldQ(&f);
      const float scale = FrameGetScale(&f, WorldFrame());

      FrameSetParent(&f, &newParent, true);
      EXPECT_EQ(f.parent, &newParent);
      EXPECT_EQ(newParent.firstChild, &f);
      EXPECT_EQ(oldParent.firstChild, nullptr);
      ExpectVecNear(WorldPos(&f), pos, 1e-4f);
      ExpectSameRotation(WorldQ(&f), q);
      EXPECT_NEAR(FrameGetScale(&f, WorldFrame()), scale, 1e-5f);
      // The subtree was invalidated and moves along unchanged.
      ExpectVecNear(WorldPos(&grandChild), grandPos, 1e-4f);
    }
  }
}

TEST(Frame, DestroyingAFrameHandsItsChildrenToItsParent) {
  Frame root(WorldFrame(), Vec3{3, 0, 0}, QuatFromAxisAngle(Vec3{0, 1, 0}, 1.0f), 2.0f);
  // Held by pointer so that it can be destroyed in mid-test while its children a and b live on.
  auto middle = std::make_unique<Frame>(&root, Vec3{1, 1, 1}, QuatFromEuler(0.5f, 0, 0), 0.5f);
  Frame a(middle.get(), Vec3{1, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  Frame b(middle.get(), Vec3{0, 2, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  // middle's children are b then a (each new child goes first).
  const Vec3 aPos = WorldPos(&a), bPos = WorldPos(&b);
  middle.reset();
  EXPECT_EQ(a.parent, &root);
  EXPECT_EQ(b.parent, &root);
  // They arrive at the front in the reverse of their former order.
  EXPECT_EQ(root.firstChild, &a);
  // Front insertion explains the order: b, the first child of middle, moves first, and a is then
  // put ahead of it.
  EXPECT_EQ(a.nextSibling, &b);
  EXPECT_EQ(b.prevSibling, &a);
  EXPECT_EQ(b.nextSibling, nullptr);
  ExpectVecNear(WorldPos(&a), aPos, 1e-4f);
  ExpectVecNear(WorldPos(&b), bPos, 1e-4f);
}

TEST(Frame, DetachMovesAFrameAndItsChildrenUp) {
  Frame root(WorldFrame(), Vec3{3, 0, 0}, Quaternion{0, 0, 0, 1}, 2.0f);
  Frame f(&root, Vec3{1, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  Frame child(&f, Vec3{0, 1, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  const Vec3 fPos = WorldPos(&f), childPos = WorldPos(&child);
  // The frame goes to the world and its child to root, the frame's former parent. In the world
  // they stay at (5, 0, 0) and (5, 2, 0), so the child's local position under root becomes (1, 1,
  // 0).
  FrameDetach(&f, true);
  EXPECT_EQ(f.parent, WorldFrame());
  EXPECT_EQ(child.parent, &root);
  ExpectVecNear(WorldPos(&f), fPos);
  ExpectVecNear(WorldPos(&child), childPos);
  EXPECT_EQ(f.firstChild, nullptr);
}

TEST(Frame, MovingAParentMakesReadChildrenStale) {
  Frame parent;
  Frame child(&parent, Vec3{1, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  Frame grandChild(&child, Vec3{1, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  ExpectVecNear(WorldPos(&grandChild), Vec3{2, 0, 0});
  // Reading the deepest frame needs its ancestors' world placements, so one read validates the
  // whole chain.
  EXPECT_TRUE(parent.worldValid && child.worldValid && grandChild.worldValid);
  FrameSetPosition(&parent, WorldFrame(), Vec3{0, 5, 0});
  // Invalidation runs the other way, from the moved frame down through all its descendants.
  // Without it grandChild would go on reporting (2, 0, 0).
  EXPECT_FALSE(parent.worldValid || child.worldValid || grandChild.worldValid);
  ExpectVecNear(WorldPos(&grandChild), Vec3{2, 5, 0});
  EXPECT_TRUE(parent.worldValid && child.worldValid);
}

TEST(Frame, SetParentNoOps) {
  Frame parent;
  Frame f(&parent, Vec3{1, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  // Fills the cache so that the worldValid check below can tell a true no-op from a relink that
  // ends at the same parent.
  WorldPos(&f);
  FrameSetParent(&f, &parent, true);
  FrameSetParent(&f, &f, true);
  // The world frame is the root of the hierarchy; hanging it below f, its own descendant, would
  // close a loop.
  FrameSetParent(WorldFrame(), &f, true);
  EXPECT_EQ(f.parent, &parent);
  EXPECT_TRUE(f.worldValid);
  EXPECT_EQ(WorldFrame()->parent, nullptr);
}

TEST(Frame, AssignMakesASiblingWithTheSameLocalPlacement) {
  Frame parent;
  Frame source(&parent, Vec3{1, 2, 3}, QuatFromEuler(0.1f, 0.2f, 0.3f), 2.0f);
  Frame f;
  Frame child(&f, Vec3{0, 0, 1}, Quaternion{0, 0, 0, 1}, 1.0f);
  // Assignment takes over the parent and local placement of the source but leaves the children of
  // f attached to f.
  f = source;
  EXPECT_EQ(f.parent, &parent);
  ExpectVecNear(f.localPos, source.localPos, 0);
  EXPECT_EQ(f.localScale, 2.0f);
  EXPECT_EQ(child.parent, &f);
  Frame copy(source);
  EXPECT_EQ(copy.parent, &parent);
  // The world frame has no parent to share, so the copy becomes a child of the world itself.
  copy = *WorldFrame();
  EXPECT_EQ(copy.parent, WorldFrame());
  EXPECT_EQ(copy.localScale, 1.0f);
}

TEST(Frame, WorldFrameSeenFromAnotherFrame) {
  Frame r(WorldFrame(), Vec3{2, 0, 0}, QuatFromAxisAngle(Vec3{0, 0, 1}, kPi / 2), 2.0f);
  Vec3 p;
  FrameGetPosition(&p, WorldFrame(), &r);
  ExpectVecNear(p, Vec3{0, 1, 0});  // (-2, 0, 0) turned back by 90 degrees, halved
  EXPECT_EQ(FrameGetScale(WorldFrame(), &r), 0.5f);
  // Writes to the world frame are ignored. Every other placement is measured against it, so it has
  // to stay at the origin.
  FrameSetPosition(WorldFrame(), &r, Vec3{1, 1, 1});
  ExpectVecNear(WorldFrame()->localPos, Vec3{0, 0, 0}, 0);
}

TEST(Frame, PointsDirectionsAndTransformsBetweenFrames) {
  Frame a(WorldFrame(), Vec3{1, 2, 3}, QuatFromEuler(0.3f, 0.6f, -0.2f), 2.0f);
  Frame b(&a, Vec3{-1, 0, 4}, QuatFromEuler(-1.0f, 0.2f, 0.8f), 0.5f);
  Frame c(WorldFrame(), Vec3{5, 5, 5}, QuatFromEuler(0.0f, 1.5f, 0.0f), 4.0f);
  const Vec3 p{0.5f, -1.5f, 2.0f};
  Vec3 viaWorld, inC, viaTransform, dir;
  FrameLocalToWorldPoint(&viaWorld, &b, p);
  // The destination frame comes before the source frame. The result is checked by taking it from c
  // back to the world, where it must meet the point taken there directly from b.
  TransformPointBetweenFrames(&inC, &c, &b, p);
  Vec3 back;
  FrameLocalToWorldPoint(&back, &c, inC);
  ExpectVecNear(back, viaWorld, 1e-4f);

  Transform T;
  GetRelativeTransform(&T, &c, &b, kTransformFull);
  ExpectVecNear(*TransformApply(&viaTransform, T, p), inC, 1e-4f);
  // In the world b has scale 2 * 0.5 = 1 and c has 4, so the relative scale is 1 / 4.
  EXPECT_NEAR(T.scale, 0.25f, 1e-6f);
  GetRelativeTransform(&T, &c, &b, kTransformRotation);
  // Directions are turned without being moved or scaled, which is why they match the transform
  // built from the rotation alone.
  RotateDirBetweenFrames(&dir, &c, &b, p);
  Vec3 toWorld, viaWorldDir;
  FrameRotateToWorld(&toWorld, &b, p);
  RotateDirBetweenFrames(&viaWorldDir, WorldFrame(), &b, p);
  ExpectVecNear(toWorld, viaWorldDir, 1e-5f);
  ExpectVecNear(*TransformApply(&viaTransform, T, p), dir, 1e-5f);
  // With the selector 3 the transform is the identity: the point comes back unchanged and the
  // scale is 1.
  GetRelativeTransform(&T, &c, &b, 3);
  ExpectVecNear(*TransformApply(&viaTransform, T, p), p, 0);
  EXPECT_EQ(T.scale, 1.0f);

  EXPECT_EQ(FrameScaleLength(&b, 3.0f), 3.0f);
  // A zero product is replaced by 1, like the zero quotient in FrameSetScale.
  EXPECT_EQ(FrameScaleLength(&b, 0.0f), 1.0f);
  // The length is taken from b to c: 8 * 1 / 4 = 2.
  EXPECT_EQ(FrameScaleRatio(&c, &b, 8.0f), 2.0f);
}

TEST(Frame, NormalizeOrientationKeepsTheRotation) {
  Frame f;
  const Quaternion q = QuatFromEuler(0.3f, 0.2f, 0.1f);
  // Stretches the quaternion to length 1.1 without changing its direction, so normalizing must
  // bring back the same rotation.
  f.localQ = Quaternion{q.x * 1.1f, q.y * 1.1f, q.z * 1.1f, q.w * 1.1f};
  NormalizeFrameOrientation(&f);
  EXPECT_NEAR(f.localQ.x * f.localQ.x + f.localQ.y * f.localQ.y + f.localQ.z * f.localQ.z +
                  f.localQ.w * f.localQ.w, 1.0f, 1e-6f);
  ExpectSameRotation(f.localQ, q);
}

}  // namespace
