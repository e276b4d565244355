// The per-frame character collision pass: every present character is swept
// from where its root node was to where the animation put it, then settled
// on the floor, let fall, or only told which zone it is in.
#include "math/collision/character_collision.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_services.h"
#include "math/collision/footsteps.h"
#include "math/collision/perso_wall_steering.h"
#include "math/collision/sphere_sweeps.h"
#include "resources/scene/mesh_object.h"

namespace {

Frame* RootNode(Perso& p) {
  if (p.model.nodes.empty()) return nullptr;
  return &p.model.nodes.front()->frame;
}

bool IsResting(const Perso& p) {
  return p.position.x == p.previousPosition.x && p.position.y == p.previousPosition.y &&
         p.position.z == p.previousPosition.z && (p.flags & (kPersoFlagLanded | kPersoFlagsMoving)) == 0 &&
         ((p.headingWord ^ p.previousHeadingWord) & kHeadingYawMask) == 0;
}

void CollidePerso(int row) {
  Perso& p = PersoTable[row];
  Frame* root = RootNode(p);
  if (root == nullptr) return;  // no skeleton bound: nothing to collide
  const float s = p.sizeFactor;
  CheckPersoPosValid(&p);
  if (IsResting(p)) {
    p.collisionState = 3;
    return;
  }
  p.flags &= ~kPersoFlagLanded;
  p.collisionState &= ~0x2;
  if (p.flags & kPersoFlagNoSweep) {
    ProbePersoZoneFirst(row);
    p.previousPosition = p.position;
    return;
  }
  const float radius = s * p.colRadius;
  if ((p.flags & kPersoFlagFreeSweep) && !(p.flags & kPersoFlagFalling))
    SweepPersoSphere3D(&p.model.frame, root, &p.previousPosition, radius, &p.placement, 150.0f * s,
                       75.0f * s, 80.0f * s);
  else
    SweepPersoSphere(&p.model.frame, root, &p.previousPosition, radius, &p.placement, 150.0f * s,
                     75.0f * s, 60.0f * s);
  Vec3 r;
  GetWorldPosition(&r, root);
  FrameSetPosition(&p.placement, WorldFrame(), r);

  if (p.flags & kPersoFlagFalling)
    FallPerso(row);
  else if (p.flags & kPersoFlagZoneOnly)
    ProbePersoZoneCandidates(row);
  else if (p.flags & kPersoFlagFreeSweep)
    ProbePersoZoneWorld(row);
  else
    FollowPersoFloor(row);

  if (row == HeroRow) UpdateHeroFootPlacement();
  Frame* leftFoot = p.bodyNodes[kBodyNodeLeftFoot];
  Frame* rightFoot = p.bodyNodes[kBodyNodeRightFoot];
  if (p.footImpact != nullptr && p.footstepsEnabled && leftFoot != nullptr && rightFoot != nullptr)
    RunFootEffects(p.footImpact, leftFoot, rightFoot);
  GetWorldPosition(&p.position, root);
  // Computer-controlled characters in a moving action feel for walls ahead.
  if (row != HeroRow && (ActionKind(p.stateCode) & kActionMoves)) SteerPersoFromWalls(row);
}

}  // namespace

void GereColPerso() {
  for (int row = 0; row < kPersoCount; ++row) {
    if (!IsPersoPresent(&PersoTable[row])) continue;
    CollidePerso(row);
  }
  ApplyHeroLegBend();
}
