// Movement to a goal; see perso_goal_moves.h.
#include "characters/perso_goal_moves.h"

#include "characters/action_table.h"
#include "characters/ai_modes.h"
#include "characters/cachettes.h"
#include "characters/path_search.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_anim_slots.h"
#include "characters/perso_moves.h"
#include "characters/perso_perception.h"
#include "math/collision/world_segment_queries.h"
#include "shell/frame_state.h"
#include "weapons/object_actions.h"

#include <cmath>

namespace {

// Goals count as reached strictly inside these horizontal radii; a chase without a path uses the
// tightest, 20.
constexpr float kArrival = 50.0f;
constexpr float kFullHideoutArrival = 100.0f;
constexpr float kChaseArrival = 20.0f;
constexpr uint16_t kOpenDoorBit = 1;
constexpr Vec3 kDoorProbe{0.0f, 0.0f, -150.0f};

float Horizontal(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The comparison is exact: a waypoint counts as the final destination only when its three
// coordinates are identical, as after ReplanGoal has copied finalDestination into moveTarget.
bool Same(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool Blocked(Vec3 from, Vec3 to) { return IsSegmentBlocked(&from, &to) != 0; }

// The waypoint is reached: the path's next point, or a new search once the
// path has ended.
void NextWaypoint(int row) {
  // Reaching the exit point clears pathActive, so the last test searches again in the same call
  // and moveTarget does not stay on the finished path.
  Perso& p = PersoTable[row];
  if (p.pathActive && p.pathTraject != -1) {
    if (p.pathPoint == p.pathExitPoint)
      p.pathActive = 0;
    else
      p.moveTarget = PathNextPoint(p.pathTraject, &p.pathPoint, p.pathDirection);
  }
  if (!p.pathActive) p.moveTarget = ChoosePathTraject(row, p.finalDestination, 0, 5);
}

void StartMove(int row) {
  Perso& p = PersoTable[row];
  // The hideout mode is tested before the running flag because it picks its own actions.
  if (p.aiMode == kAiGotoHideout)
    StartLeaveHideoutMove(row);
  else if (p.flags & kPersoFlagRunning)
    StartPersoMoveAction2(row);
  else
    StartPersoMoveAction1(row);
}

// The goal is taken at the character's own height: the result is normalised and FaceGoal uses it
// as an angle, so a difference in height would shrink it.
float SideOfGoal(Perso& p) {
  Frame* root = PersoRootBone(p);
  return ComputeSideOfPoint(root ? root : &p.model.frame, Vec3{p.moveTarget.x, p.position.y, p.moveTarget.z});
}

}  // namespace

int MoveToGoalStep(int row) {
  if (!ValidPersoRow(row)) return 0;
  Perso& p = PersoTable[row];
  // A hideout with 3 occupants and 3 slots in use gives an arrival radius of 100; a null aiPoint
  // gives 50.
  const Cachette* place = p.aiPoint;
  const float arrival =
      p.aiMode == kAiGotoHideout && place && place->occupantCount == place->slotsInUse ? kFullHideoutArrival : kArrival;
  if (IntervalQuarterSecond()) OpenDoorInFront(row);
  // Being near the final destination ends the walk even if the current waypoint lies elsewhere.
  // Without viaPath only moveTarget is the goal.
  if (p.viaPath && Horizontal(p.position, p.finalDestination) < arrival) {
    p.viaPath = 0;
    p.lastReachedPoint = p.moveTarget;
    return 1;
  }
  const float d = Horizontal(p.position, p.moveTarget);
  if (p.aiMode != kAiPatrol && !p.pathBound) ReplanGoal(&p);
  // In patrol mode the other branch reports each reached moveTarget with 1, and no next waypoint
  // is chosen here.
  if (p.viaPath && p.aiMode != kAiPatrol) {
    if (d < arrival) {
      p.lastReachedPoint = p.moveTarget;
      if (Same(p.moveTarget, p.finalDestination)) {
        p.viaPath = 0;
        return 1;
      }
      NextWaypoint(row);
    }
  } else if (d < arrival) {
    p.lastReachedPoint = p.moveTarget;
    return 1;
  }
  StartMove(row);
  FaceGoal(row);
  return 0;
}

int ChaseStep(int row) {
  // An invalid row ends the chase with 1, whereas MoveToGoalStep answers 0 for it.
  if (!ValidPersoRow(row)) return 1;
  Perso& p = PersoTable[row];
  if (IntervalQuarterSecond()) OpenDoorInFront(row);
  if (p.viaPath && Horizontal(p.position, p.finalDestination) < kArrival) {
    p.viaPath = 0;
    p.lastReachedPoint = p.moveTarget;
    return 1;
  }
  // targetRow indexes PersoTable further down, so each use of it depends on this check.
  const bool hasTarget = ValidPersoRow(p.targetRow);
  if (hasTarget && IsPersoInSight(&p, p.targetRow) && IsTargetInAttackRange(row)) return 1;
  const float d = Horizontal(p.position, p.moveTarget);
  if (!p.pathBound) ReplanGoal(&p);
  if (p.viaPath) {
    if (d < kArrival) {
      // At a waypoint, a clear line to the target ends the chase even when the target is out of
      // attack range.
      if (hasTarget && !Blocked(p.position, PersoTable[p.targetRow].position)) return 1;
      p.lastReachedPoint = p.moveTarget;
      if (Same(p.moveTarget, p.finalDestination)) {
        p.viaPath = 0;
        return 1;
      }
      // Copied because NextWaypoint overwrites moveTarget; getting the same point back with no
      // active path ends the chase.
      const Vec3 before = p.moveTarget;
      NextWaypoint(row);
      if (!p.pathActive && Same(p.moveTarget, before)) return 1;  // no progress
    }
  } else if (d < kChaseArrival) {
    p.lastReachedPoint = p.moveTarget;
    return 1;
  }
  if (!(p.flags & kPersoFlagLying) && hasTarget && p.pushedBy == p.targetRow) return 1;
  // Without aiAllowed no move is started, but the character still turns towards its goal.
  if (p.aiAllowed) {
    if (p.flags & kPersoFlagRunning)
      StartPersoMoveAction2(row);
    else
      StartPersoMoveAction1(row);
  }
  FaceGoal(row);
  return 0;
}

void ReplanGoal(Perso* record) {
  if (!record) return;
  Perso& p = *record;
  // The row comes from pointer arithmetic, so the record must be an element of PersoTable.
  const int row = int(record - PersoTable);
  // With 30 left and a LapTime of 40 the timer falls to -10 and restarts at the full period; the
  // overrun is dropped. At exactly 0 it waits for another call.
  p.replanTimer -= float(LapTime);
  if (p.replanTimer >= 0.0f) return;
  p.replanTimer = p.replanPeriod;
  p.lastReachedPoint = p.position;
  // viaPath stays set on the straight way, so the callers recognise arrival by comparing
  // moveTarget with finalDestination.
  if (p.viaPath && !Blocked(p.position, p.finalDestination)) {
    p.moveTarget = p.finalDestination;
    return;
  }
  if (Blocked(p.position, p.moveTarget))
    p.moveTarget = ChoosePathTraject(row, p.viaPath ? p.finalDestination : p.moveTarget, 0, 5);
}

void FaceGoal(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (p.turnHold > 0.0f || p.posture == 1 || p.stateCode == A_LAY) return;
  // Positive means the goal needs a right turn, negative a left one; 0 is straight ahead or
  // exactly behind and turns nothing. If the frame's step overshoots, the sign flips and the
  // character is turned back by the remainder: from 0.02, a step of 0.05 radians leaves about
  // -0.03, which TurnPerso undoes. Without this the character would swing about its goal.
  const float s = SideOfGoal(p);
  if (s > 0.0f) {
    TurnPersoRight(row, 1);
    const float v = SideOfGoal(p);
    if (v < 0.0f) TurnPerso(row, v);
  } else if (s < 0.0f) {
    TurnPersoLeft(row, 1);
    const float v = SideOfGoal(p);
    if (v > 0.0f) TurnPerso(row, v);
  }
}

void OpenDoorInFront(int row) {
  // The door bit comes from OPENDOOR in the definition file; characters without it skip the
  // search.
  if (!ValidPersoRow(row) || !(PersoTable[row].doorBits & kOpenDoorBit)) return;
  const int door = FindObjActionInFront(row, kDoorProbe);
  if (door != -1) OpenObjActionForCharacter(row, door);
}

void StartLeaveHideoutMove(int row) {
  if (!ValidPersoRow(row) || row == HeroRow) return;
  Perso& p = PersoTable[row];
  const int m = PersoGroupHasAction(row, A_ESCAPE) ? A_ESCAPE : PersoGroupHasAction(row, A_RUN) ? A_RUN : A_WALK;
  const int s = PersoGroupHasAction(row, A_STARTRUN) ? A_STARTRUN : A_STARTWALK;
  const bool walking = p.stateCode == A_WALK || p.stateCode == A_WALK_1;
  // A hide action must first be left through its end action. Otherwise the lead-in is requested
  // once and the main move follows: with A_STARTRUN and A_ESCAPE in the group, a standing
  // character gets A_STARTRUN, then A_ESCAPE once stateCode is A_STARTRUN.
  int action = m;
  if (p.stateCode == A_HIDE_UP)
    action = A_END_HIDE_UP;
  else if (p.stateCode == A_HIDE_DOWN)
    action = A_END_HIDE_DOWN;
  else if (PersoGroupHasAction(row, s) && !walking && p.stateCode != m && p.stateCode != s)
    action = s;
  SetPersoAction(row, action, 1.0f);
}

void WalkPersoTo(int row, const Vec3& point) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  // The record already holds the plain point while the search runs; the search result then
  // replaces it.
  p.moveTarget = point;
  p.moveTarget = ChoosePathTraject(row, point, 1, 5);
  p.aiMode = kAiWalkTo;
  p.flags &= ~kPersoFlagRunning;
}

void RunPersoTo(int row, const Vec3& point) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  p.moveTarget = point;
  p.moveTarget = ChoosePathTraject(row, point, 1, 5);
  p.aiMode = kAiRunTo;
  // This flag makes StartMove and ChaseStep choose the run starter instead of the walk.
  p.flags |= kPersoFlagRunning;
}
