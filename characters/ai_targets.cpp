// Targets: what a character takes from its perception list, how it
// notices another, chases and fights it, and how the characters around a
// shot react; see ai_modes.h.
#include "characters/ai_modes.h"

#include "characters/ai_random.h"
#include "characters/path_search.h"
#include "characters/perso.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_dodge.h"
#include "characters/perso_goal_moves.h"
#include "characters/perso_perception.h"
#include "characters/perso_record.h"
#include "characters/action_table.h"

#include <algorithm>

namespace {

// Turns the entries of a row's perception list into a target, a goal and an AI mode. Scans and
// notices pick an entry and pass it to SetPersoTarget, which writes the target, the route and the
// mode. Each fight step then finds that target again by its row, refreshes its angles and goal
// through ChaseTargetEntry, and either attacks or moves on. The state is shared through
// PersoTable, so the order of writes to aiMode and moveTarget matters to the steps that follow.
constexpr float kScanTimer = 5.0f;
constexpr float kShotNoticeTimer = 45.0f;
constexpr float kChaseHeight = 20.0f;
constexpr uint32_t kAnglesLowBits = 0xFFFFFF;

// The loops and entry checks here go through this clamp, so a stored count above kPerceptionLimit
// cannot carry an index past it.
int Count(const Perso& p) { return int(std::min<uint32_t>(p.perceptionCount, kPerceptionLimit)); }

// The record must be an element of PersoTable itself; the address of a copied Perso would give a
// meaningless row.
int RowOf(const Perso* record) { return int(record - PersoTable); }

bool Differs(const Vec3& a, const Vec3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

// The division truncates: morale 29 of 150 gives 2900 / 150 = 19, which is below the flight limit
// of 20. A zero maximum also counts as 0.
int MoralePercent(const Perso& p) { return p.maxMorale ? int(p.morale) * 100 / int(p.maxMorale) : 0; }

void TakeEntryAngles(Perso& p, int entry) {
  const PerceptionEntry& e = p.perception[entry];
  p.targetEntry = entry;
  // The top byte keeps its old value and only the low 24 bits come from the entry: 0xAA111111 with
  // 0xBB222222 becomes 0xAA222222.
  p.targetAngles = (p.targetAngles & ~kAnglesLowBits) | (e.angles & kAnglesLowBits);
  p.targetDistance = e.distance;
}

template <typename Suits>
void TargetFirst(int row, Suits suits) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  for (int i = 0; i < Count(p); ++i) {
    const PerceptionEntry& e = p.perception[i];
    // The row is checked first because the predicates index PersoTable with it.
    if (ValidPersoRow(e.row) && suits(e)) {
      SetPersoTarget(&p, i, kScanTimer);
      return;
    }
  }
}

// The fight step of modes 5, 6 and 17; `flee` fights with the hands only
// and never turns to a path chase.
void Fight(int row, bool flee) {
  Perso& p = PersoTable[row];
  const int e = FindTargetEntry(&p);
  if (e == -1) {
    ResumePersoDefaultMode(row);
    return;
  }
  // ChaseTargetEntry may change the mode, so the old one is kept. The step that switches to a path
  // chase ends there, without an attack or a move.
  const int before = p.aiMode;
  ChaseTargetEntry(&p, e);
  if (!flee && p.aiMode == kAiPathChase && before != kAiPathChase) return;
  // Being in range is not enough: a target that is only remembered is approached, not attacked.
  if (IsTargetInAttackRange(row) && p.perception[e].kind == kPerceptionSeen) {
    if (flee)
      TryStartHandAttack(row);
    else
      TryStartAttack(row);
    FaceGoal(row);
  } else if (ChaseStep(row) == 1) {
    ResumePersoDefaultMode(row);
  }
}

}  // namespace

void ScanForEnemy(int row) {
  // FindTargetEntry uses the same limit, so a target whose life drops to 1 is given up at the next
  // fight step.
  TargetFirst(row, [row](const PerceptionEntry& e) { return IsPersoEnemy(row, e.row) && PersoTable[e.row].life > 1; });
}

void ScanForEnemyInRadius(int row) {
  if (!ValidPersoRow(row)) return;
  const float radius = PersoTable[row].mode8Radius;
  TargetFirst(row, [row, radius](const PerceptionEntry& e) {
    return IsPersoEnemy(row, e.row) && PersoTable[e.row].life > 1 && e.distance < radius;
  });
}

void ScanForAnyTarget(int row) {
  TargetFirst(row, [](const PerceptionEntry& e) {
    return PersoTable[e.row].life >= 2 && !(PersoTable[e.row].flags & kPersoFlagNotEnemy);
  });
}

void SetPersoTarget(Perso* record, int entry, float timer) {
  if (!record || entry < 0 || entry >= Count(*record)) return;
  Perso& p = *record;
  const int row = RowOf(record);
  const int target = p.perception[entry].row;
  if (!ValidPersoRow(target)) return;
  p.targetRow = target;
  TakeEntryAngles(p, entry);
  // A hidden character gets the new target but keeps its goal. For the others finalDestination
  // holds the target's own position, while moveTarget is replaced by the point the path search
  // returns.
  if (p.aiMode != kAiHidden) {
    const Vec3 at = PersoTable[target].position;
    p.moveTarget = p.finalDestination = at;
    p.moveTarget = ChoosePathTraject(row, at, 1, 5);
  }
  // A path chaser with no usable attack stays in its mode, with turnHold and aiTimer untouched;
  // its target and goal have already been updated.
  if (p.aiMode == kAiPathChase && !HasUsableAttack(row)) return;
  if (p.aiMode != kAiFlee && p.aiMode != kAiGotoHideout && p.aiMode != kAiHidden && p.aiMode != kAiFirePosition)
    p.aiMode = kAiFight;
  p.turnHold = 0.0f;
  p.aiTimer = timer;
}

void PersoNoticeTarget(int row, int other, float timer) {
  if (!ValidPersoRow(row) || !ValidPersoRow(other)) return;
  Perso& p = PersoTable[row];
  if (p.aiMode == kAiInterpose || !IsPersoPresent(&p)) return;
  const Perso& o = PersoTable[other];
  if (!IsPersoAlive(&o) || (o.flags & kPersoFlagNotEnemyWalk1)) return;
  MeasurePerception(&p, other);
  // Fight answers an entry of this kind with a chase, since it attacks only on kPerceptionSeen.
  // When no entry is given (-1), the old target stays.
  const int entry = AddPerception(row, other, kPerceptionRemembered);
  if (entry != -1) SetPersoTarget(&p, entry, timer);
}

int FindTargetEntry(const Perso* record) {
  if (!record) return -1;
  for (int i = 0; i < Count(*record); ++i) {
    const int r = record->perception[i].row;
    if (r == record->targetRow && ValidPersoRow(r) && PersoTable[r].life > 1) return i;
  }
  return -1;
}

void ChaseTargetEntry(Perso* record, int entry) {
  if (!record || entry < 0 || entry >= Count(*record) || !ValidPersoRow(record->targetRow)) return;
  Perso& p = *record;
  const int row = RowOf(record);
  TakeEntryAngles(p, entry);
  // At a firing position with the target out of sight, the angles and distance are fresh but the
  // goal stays, so the character is not drawn off its place.
  if (p.aiMode == kAiFirePosition && p.aiAllowed && !IsPersoInSight(&p, p.targetRow)) {
    PersoAIGate(row);
    return;
  }
  Vec3 at = PersoTable[p.targetRow].position;
  at.y -= kChaseHeight;
  p.moveTarget = p.finalDestination = at;
  const int posture = std::clamp(p.posture, 0, kPostureGroupCount - 1);
  if (p.postureAiFlags[posture] && !HasUsableAttack(row)) {
    p.moveTarget = ChoosePathTraject(row, at, 1, 5);
    // The comparison is exact and uses the lowered goal, so the mode changes only when the search
    // returned some other point than the goal itself.
    if (p.aiAllowed && !p.pathBound && Differs(p.moveTarget, at)) p.aiMode = kAiPathChase;
  }
}

void FightStep(int row) {
  if (ValidPersoRow(row)) Fight(row, false);
}

void FleeFightStep(int row) {
  if (ValidPersoRow(row)) Fight(row, true);
}

// The walk over the shooter's list is bounded by the shooter's own count.
void AlertOnShot(int shooter, int victim) {
  if (!ValidPersoRow(shooter) || !ValidPersoRow(victim)) return;
  Perso& s = PersoTable[shooter];
  Perso& v = PersoTable[victim];
  if (!IsPersoPresent(&s) || !IsPersoAlive(&v)) return;
  if (v.stateCode == A_LAY || v.posture == 1) return;
  // This stands before the hero and kind test, so it also applies to a hidden victim that gets no
  // further reaction.
  if (v.aiMode == kAiHidden) v.hidesUsed = v.maxHides;
  if (victim == HeroRow || v.aiKind == kAiKindNone || v.aiKind == kAiKindScripted) return;
  for (int i = 0; i < Count(s); ++i) {
    const int other = s.perception[i].row;
    if (!ValidPersoRow(other)) continue;
    Perso& o = PersoTable[other];
    if (PersoClassRelation(other, victim) != kRelationFriend || o.aiMode != kAiIdle || o.hideWeight < 50) continue;
    // Morale from 20 to 29 gives no reaction. From 30 up, the draw is zero only for r below 1/15,
    // so about 14 in 15 react. It is made only after the morale test passes, and moving it would
    // shift the shared random stream.
    const int m = MoralePercent(o);
    if (m < 20 && o.mayFlee) o.aiMode = kAiFlee;
    if (m >= 30 && AiWhole(15) != 0 && o.aiKind == kAiKindAutonomous)
      DodgeOrNotice(other, shooter, kShotNoticeTimer);
  }
  // A friend's shot is normally ignored by the victim; it counts when the shooter is fleeing or
  // heading for a hideout with morale above 40.
  const bool shooterCovering = (s.aiMode == kAiFlee || s.aiMode == kAiGotoHideout) && MoralePercent(s) > 40;
  if (shooterCovering || PersoClassRelation(shooter, victim) != kRelationFriend)
    DodgeOrNotice(victim, shooter, kShotNoticeTimer);
}
