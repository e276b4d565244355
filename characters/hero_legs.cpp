// The hero's legs on uneven ground: five probes under each foot find the
// lowest ground beneath it, a small search finds the bend of thigh, knee,
// shin and foot that brings "Foot 1" closest to it, and the bend eases in
// on top of the animated pose. The collision pass also takes the hero's
// ground point here, averaged with two probes ahead and behind so the body
// does not jolt over steps.
#include "characters/hero_aim.h"

#include "characters/hero_state.h"
#include "characters/perso.h"
#include "math/angles.h"
#include "math/collision/last_hit.h"
#include "math/collision/world_segment_queries.h"
#include "math/frame.h"
#include "shell/frame_state.h"

#include <cmath>
#include <numbers>

float HeroLegBend[2] = {0.0f, 0.0f};

namespace {

// legNodes per side: the five foot probes, then thigh, knee, shin and foot.
constexpr int kLegSideNodes = 9;
constexpr int kFootProbes = 5;
constexpr int kFootOne = 1;
constexpr int kThigh = 5;
constexpr int kJointCount = 4;
// Thigh and foot bend back, knee and shin forward, by the same angle.
constexpr float kJointSign[kJointCount] = {-1.0f, 1.0f, 1.0f, -1.0f};

constexpr float kProbeDepth = 50.0f;
constexpr float kRootDepth = 10000.0f;
constexpr float kBendStep = std::numbers::pi_v<float> / 256.0f;
constexpr float kBendLimit = std::numbers::pi_v<float> / 2.0f;
constexpr float kBendRate = 20.0f;

Frame* LegNode(int side, int i) { return HeroState.legNodes[side * kLegSideNodes + i]; }

Frame* RootBone(Perso& p) { return p.model.nodes.empty() ? nullptr : &p.model.nodes.front()->frame; }

float Dist(const Vec3& a, const Vec3& b) {
  const Vec3 d{a.x - b.x, a.y - b.y, a.z - b.z};
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void BendJoints(int side, float angle) {
  for (int j = 0; j < kJointCount; ++j) {
    Frame* joint = LegNode(side, kThigh + j);
    if (joint != nullptr) FrameRotate(joint, joint, QuatFromAxisAngle(UnitX, kJointSign[j] * angle));
  }
}

// Bends the leg a step at a time while "Foot 1" keeps closing on the target
// (never past a right angle), then puts the joints back and eases the leg's
// bend toward the angle found.
void SolveLegBend(int side) {
  Frame* foot = LegNode(side, kFootOne);
  if (foot == nullptr) return;
  for (int j = 0; j < kJointCount; ++j)
    if (LegNode(side, kThigh + j) == nullptr) return;
  const Vec3 target = LastHit.worldPoint;
  Quaternion saved[kJointCount];
  for (int j = 0; j < kJointCount; ++j) FrameGetOrientation(&saved[j], LegNode(side, kThigh + j), WorldFrame());
  Vec3 at;
  float best = Dist(*GetWorldPosition(&at, foot), target);
  float bend = 0.0f;
  do {
    BendJoints(side, kBendStep);
    const float d = Dist(*GetWorldPosition(&at, foot), target);
    if (d > best) break;
    best = d;
    bend += kBendStep;
  } while (bend < kBendLimit);
  for (int j = 0; j < kJointCount; ++j) FrameSetOrientation(LegNode(side, kThigh + j), WorldFrame(), saved[j]);
  HeroLegBend[side] = LerpClamped(HeroLegBend[side], bend, float(kBendRate * LapTime));
}

}  // namespace

int ProbeHeroFootGround(int side) {
  if (HeroPerso == nullptr) return 0;
  Perso& hero = *HeroPerso;
  Frame* root = RootBone(hero);
  if (root == nullptr) return 0;
  for (int i = 0; i < kFootProbes; ++i)
    if (LegNode(side, i) == nullptr) return 0;
  Vec3 w[kFootProbes], h[kFootProbes];
  bool anyHit = false;
  for (int i = 0; i < kFootProbes; ++i) {
    GetWorldPosition(&w[i], LegNode(side, i));
    h[i] = w[i];
    const Vec3 below{w[i].x, w[i].y - kProbeDepth * hero.modelScale, w[i].z};
    if (CollideSegmentCandidates(&below, &w[i])) {
      h[i] = LastHit.worldPoint;
      anyHit = true;
    }
  }
  if (!anyHit) return 0;
  Vec3 reference;
  GetWorldPosition(&reference, root);
  reference.y -= kRootDepth;
  int lowest = 0;
  for (int i = 1; i < kFootProbes; ++i)
    if (Dist(h[i], reference) < Dist(h[lowest], reference)) lowest = i;
  const float drop = Dist(w[lowest], h[lowest]);
  LastHit.worldPoint = Vec3{w[kFootOne].x, w[kFootOne].y - drop, w[kFootOne].z};
  return 1;
}

void SolveHeroLeftLegBend() { SolveLegBend(0); }
void SolveHeroRightLegBend() { SolveLegBend(1); }

void UpdateHeroFootPlacement() {
  if (HeroPerso == nullptr) return;
  const Perso& hero = *HeroPerso;
  if (hero.bodyNodes[kBodyNodeLeftFoot] == nullptr || hero.bodyNodes[kBodyNodeRightFoot] == nullptr) return;
  if (LegNode(0, kFootOne) == nullptr || LegNode(1, kFootOne) == nullptr) return;
  if (ProbeHeroFootGround(0))
    SolveHeroLeftLegBend();
  else
    HeroLegBend[0] = 0.0f;
  if (ProbeHeroFootGround(1))
    SolveHeroRightLegBend();
  else
    HeroLegBend[1] = 0.0f;
}

void ApplyHeroLegBend() {
  for (int side = 0; side < 2; ++side) BendJoints(side, HeroLegBend[side]);
}

Vec3* PlaceCollisionProbes(Vec3* out, const Vec3& floorPoint, const Quaternion& q) {
  // The caller hands LastHit's point, which the probes below overwrite.
  const Vec3 point = floorPoint;
  Frame probe;
  FrameSetPosition(&probe, WorldFrame(), point);
  FrameSetOrientation(&probe, WorldFrame(), q);
  Vec3 sum = point;
  for (float z : {-15.0f, 15.0f}) {
    Vec3 top, bottom, ground;
    FrameLocalToWorldPoint(&bottom, &probe, Vec3{0.0f, -30.0f, z});
    FrameLocalToWorldPoint(&top, &probe, Vec3{0.0f, 30.0f, z});
    if (CollideSegmentCandidates(&bottom, &top))
      ground = LastHit.worldPoint;
    else
      FrameLocalToWorldPoint(&ground, &probe, Vec3{0.0f, 0.0f, z});
    sum = Vec3{sum.x + ground.x, sum.y + ground.y, sum.z + ground.z};
  }
  *out = Vec3{sum.x * 0.33333334f, sum.y * 0.33333334f, sum.z * 0.33333334f};
  return out;
}
