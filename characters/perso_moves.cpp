// Turning and moving characters: the turn keeps the pivot bone where it is
// by moving the body frame around it, and the heading word follows the
// heading so the collision pass can tell when the character turned.
#include "characters/perso_moves.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_anim_slots.h"
#include "resources/scene/mesh_object.h"
#include "shell/frame_state.h"
#include "weapons/character_attacks.h"

#include <cmath>

Vec3 LastTurnPivotOffset{0.0f, 0.0f, 0.0f};
int HeroMoveRequested = 0;

namespace {

constexpr float kPi = 3.1415927f;
constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kStrafeSpeed = 420.0f;
constexpr float kFallMass = 250.0f;

bool Stands(const Perso& p) { return p.stateCode == A_STAT || p.stateCode == A_STAT_1 || p.stateCode == A_STAT_2; }

// The frame that places the model, the frame the pivot is measured in and
// the pivot bone (null without a skeleton: the body frame turns in place).
struct TurnFrames {
  Frame* body;
  Frame* placement;
  Frame* pivot;
};

TurnFrames FramesOf(Perso& p) {
  if (!p.model.nodes.empty() && p.model.nodes[0]) return {&p.model.frame, &p.placement, &p.model.nodes[0]->frame};
  return {&p.placement, p.placement.parent, nullptr};
}

// Places the body frame so that the pivot stays put while the frame turns
// by r; `set` replaces the orientation instead of turning it.
void TurnAboutPivot(Perso& p, const Quaternion& r, bool set) {
  TurnFrames f = FramesOf(p);
  if (f.pivot) {
    Vec3 n, b;
    FrameGetPosition(&n, f.pivot, f.placement);
    FrameGetPosition(&b, f.body, f.placement);
    Vec3Sub(&LastTurnPivotOffset, b, n);
    Vec3 turned;
    QuatRotateVec3(&turned, r, LastTurnPivotOffset);
    Vec3 at;
    FrameSetPosition(f.body, f.placement, *Vec3Add(&at, n, turned));
  }
  if (set)
    FrameSetOrientation(f.body, f.placement, r);
  else
    FrameRotate(f.body, f.placement, r);
}

// The previous heading word takes the yaw bits (12..23) of the heading
// word, which then takes `yaw`.
void StoreYaw(Perso& p, int32_t yaw) {
  p.previousHeadingWord = (p.previousHeadingWord & ~kHeadingYawMask) | (p.headingWord & kHeadingYawMask);
  p.headingWord = (p.headingWord & ~kHeadingYawMask) | (uint32_t(yaw & 0xFFF) << 12);
}

void MarkHeroMove(int row) {
  if (row == HeroRow) HeroMoveRequested = 1;
}

bool Walks(const Perso& p) { return p.stateCode == A_WALK || p.stateCode == A_WALK_1; }

// The turn action, requested when the group has it. A character on the
// move keeps moving: the turn (of equal priority) would replace the walk or
// run every frame it is held and the move would never get past its start.
void RequestTurnAction(int row, int noAnimation, int action) {
  if (noAnimation != 0 || !PersoGroupHasAction(row, action)) return;
  if (ActionKind(PersoTable[row].stateCode) & kActionMoves) return;
  SetPersoAction(row, action, 0.0f);
}

}  // namespace

int PersoGroupHasAction(int row, int action) {
  if (!ValidPersoRow(row)) return 0;
  const Perso& p = PersoTable[row];
  return PersoAnimHandle(p, p.posture, action) != -1 ? 1 : 0;
}

void TurnPerso(int row, float radians) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  TurnAboutPivot(p, QuatFromAxisAngle(kUp, radians), false);
  p.heading += radians;
  StoreYaw(p, static_cast<int32_t>(p.heading * 4096.0f / (2.0f * kPi)));
}

void TurnPersoLeft(int row, int noAnimation) {
  if (!ValidPersoRow(row)) return;
  RequestTurnAction(row, noAnimation, A_LEFT);
  TurnPerso(row, -static_cast<float>(LapTime) / PersoTable[row].speedRot);
}

void TurnPersoRight(int row, int noAnimation) {
  if (!ValidPersoRow(row)) return;
  RequestTurnAction(row, noAnimation, A_RIGHT);
  TurnPerso(row, static_cast<float>(LapTime) / PersoTable[row].speedRot);
}

void TurnPersoByAngle(int row, int noAnimation, float radians) {
  if (!ValidPersoRow(row) || radians == 0.0f) return;
  RequestTurnAction(row, noAnimation, radians >= 0.0f ? A_RIGHT : A_LEFT);
  TurnPerso(row, -radians);
}

void TurnPersoLeftBy(int row, int noAnimation, float radians) {
  if (!ValidPersoRow(row)) return;
  RequestTurnAction(row, noAnimation, A_LEFT);
  TurnPerso(row, -radians);
}

void TurnPersoRightBy(int row, int noAnimation, float radians) {
  if (!ValidPersoRow(row)) return;
  RequestTurnAction(row, noAnimation, A_RIGHT);
  TurnPerso(row, -radians);
}

void SetPersoHeading(int row, int heading) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  const float angle = static_cast<float>(heading) * 2.0f * kPi / 4096.0f;
  TurnAboutPivot(p, QuatFromAxisAngle(kUp, angle), true);
  p.heading = angle;
  StoreYaw(p, heading);
}

void SetPersoStanding(int row, int standing) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (standing) {
    p.flags &= ~kPersoFlagLying;
  } else {
    p.flags &= ~kPersoFlagsMoving;
    p.flags |= kPersoFlagLying;
  }
}

void StartPersoMoveAction1(int row) {
  if (!ValidPersoRow(row)) return;
  MarkHeroMove(row);
  Perso& p = PersoTable[row];
  if (PersoGroupHasAction(row, A_STARTWALK) && !Walks(p) && p.stateCode != A_RUN && p.stateCode != A_STARTWALK) {
    SetPersoAction(row, A_STARTWALK, 1.0f);
    return;
  }
  SetPersoAction(row, A_WALK, Walks(p) ? 1.0f : 4.0f);
}

void StartPersoMoveAction2(int row) {
  if (!ValidPersoRow(row)) return;
  MarkHeroMove(row);
  Perso& p = PersoTable[row];
  if (row == HeroRow && p.stateCode == A_LAND) {
    StartPersoAction(row, A_RUN, 4.0f);
    return;
  }
  const int action = PersoGroupHasAction(row, A_STARTRUN) && Stands(p) ? A_STARTRUN : A_RUN;
  SetPersoAction(row, action, 1.0f);
}

void StartPersoBackRun(int row) {
  if (!ValidPersoRow(row)) return;
  MarkHeroMove(row);
  Perso& p = PersoTable[row];
  if (PersoGroupHasAction(row, A_STARTBACKRUN) && Stands(p)) {
    SetPersoAction(row, A_STARTBACKRUN, 1.0f);
    return;
  }
  const int action = PersoGroupHasAction(row, A_BACKRUN) ? A_BACKRUN : A_BACK;
  SetPersoAction(row, action, p.stateCode == action ? 1.0f : 3.0f);
}

void StartHeroStrafe(float amount) {
  Perso& hero = PersoTable[HeroRow];
  if (hero.flags & (kPersoFlagFalling | kPersoFlagZoneOnly | kPersoFlagStickHold)) return;
  const int action = amount > 0.0f ? A_STRAFE_RIGHT : A_STRAFE_LEFT;
  SetPersoAction(HeroRow, action, 2.0f);
  if (hero.stateCode != action) return;
  SetPersoStrafeMove(HeroRow, amount, kStrafeSpeed);
  HeroMoveRequested = 1;
}

void StartPersoFall(int row, int ballistic) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  p.flags |= kPersoFlagFalling;
  p.fallVector = p.position;
  if (ballistic) StartPersoBallisticMove(row, Vec3{0.0f, 0.0f, 0.0f}, kFallMass);
}

void EndPersoJump(int row) {
  if (!ValidPersoRow(row)) return;
  PersoTable[row].flags &= ~kPersoFlagJumping;
  SetPersoAction(row, A_STAT, 1.0f);
}

void GetCharacterFireNode(int row) {
  if (!ValidPersoRow(row)) return;
  const Perso& p = PersoTable[row];
  if (p.targetRow == -1 || p.currentAttack == -1) return;
  FirePersoAttack(row, p.currentAttack);
}

float ComputeSideOfPoint(Frame* node, const Vec3& point) {
  Vec3 at, d;
  GetWorldPosition(&at, node);
  Vec3Sub(&d, at, point);
  const float length = std::sqrt(Vec3LengthSq(d));
  if (length == 0.0f) return 0.0f;
  Vec3ScaleAssign(&d, 1.0f / length);
  Vec3 forward, side;
  FrameRotateToWorld(&forward, node, Vec3{0.0f, 0.0f, 1.0f});
  Vec3Cross(&side, forward, Vec3{0.0f, -1.0f, 0.0f});
  return Vec3Dot(side, d);
}
