// The per-frame AI driver and the step of each mode; see ai_modes.h.
#include "characters/ai_modes.h"

#include "characters/action_table.h"
#include "characters/ai_random.h"
#include "characters/cachettes.h"
#include "characters/path_search.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_anim_slots.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_goal_moves.h"
#include "characters/perso_moves.h"
#include "characters/perso_perception.h"
#include "characters/perso_record.h"
#include "characters/traject_players.h"
#include "math/collision/world_segment_queries.h"
#include "shell/frame_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Steps every computer-controlled character once per call of ManageMode, which updates the morale
// of an autonomous one and then lets UpdatePersoMode run the step of its aiMode. All state lives
// in the Perso row: steps share aiTimer and moveTarget, and hand over to another behaviour by
// changing aiMode. A step that walks asks PersoAIGate first, since the character may have to leave
// its posture, and then calls MoveToGoalStep, whose nonzero result triggers what happens on
// arrival. ResumePersoDefaultMode is the common way out.
constexpr float kScanTimer = 5.0f;
constexpr float kHiddenMoraleTimer = 3.0f;
constexpr float kSurroundTimer = 2.0f;
constexpr float kNoticeTimer = 45.0f;
constexpr float kOpponentCheckDistance = 100.0f;
constexpr int kLeaveDraw = 33;
// StepInterpose subtracts this from y for the upper end of its probe and adds it for the lower, as
// y grows downwards.
constexpr float kGroundProbe = 20.0f;

// Slot offsets around the leader of mode 13 (in the leader's axes).
constexpr Vec3 kSurroundOffsets[] = {
    {0, 0, -200},   {-200, 0, -100}, {200, 0, -100},   {-200, 0, -200},  {200, 0, -200},
    {0, 0, -200},   {0, 0, 200},     {-200, 0, 0},     {200, 0, 0},      {-400, 0, -400},
    {400, 0, -400}, {-400, 0, 400},  {400, 0, 400},
};
constexpr int kSurroundSlotCount = 13;
// StepSurround checks a slot against the count before indexing the offsets, so the two must agree;
// valid slots are 0 to 12.
static_assert(std::size(kSurroundOffsets) == kSurroundSlotCount);

bool Alive(int row) { return ValidPersoRow(row) && IsPersoAlive(&PersoTable[row]); }

// The division drops the fraction: 59 of 200 gives 29, just under the 30 that the flee mode asks
// for. A maximum of 0 counts as full.
int Percent(int value, int max) { return max ? value * 100 / max : 100; }

float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

bool IsStanding(int action) { return action == A_STAT || action == A_STAT_1 || action == A_STAT_2; }

// The AI timer's countdown: true in the frame it runs out (it is then set
// to `reset`); a timer at 0 or below stays there.
bool TimerRunsOut(Perso& p, float reset) {
  if (p.aiTimer <= 0.0f) return false;
  p.aiTimer -= float(LapTime);
  if (p.aiTimer > 0.0f) return false;
  // The overshoot is dropped, so the next period is the full reset value.
  p.aiTimer = reset;
  return true;
}

// The point is moved to the character's own height first, so a difference in height does not
// affect the side.
float SideAtOwnHeight(Perso& p, const Vec3& point) {
  Frame* root = PersoRootBone(p);
  return ComputeSideOfPoint(root ? root : &p.model.frame, Vec3{point.x, p.position.y, point.z});
}

// Exactly 0 belongs to neither side, so it matches nothing, not even another 0.
bool SameSign(float a, float b) { return (a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f); }

// Mode 7, every 5 s: a goal on the player's side while the opponent stands
// seen and close makes the character look for a hideout on the other side.
void RecheckHideout(int row) {
  Perso& p = PersoTable[row];
  const int opp = p.opponentRow;
  if (!ValidPersoRow(opp) || !ValidPersoRow(HeroRow)) return;
  if (!IsPersoInSight(&p, opp) || !IsPersoEnemy(row, opp) || PerceivedDistance > kOpponentCheckDistance) return;
  const float s1 = SideAtOwnHeight(p, p.moveTarget);
  const float s2 = SideAtOwnHeight(p, PersoTable[HeroRow].position);
  if (!SameSign(s1, s2)) return;
  // Becomes true once one hideout of the character's zone lies on the side away from the player.
  // It only permits the search; FindBestHideout then makes its own choice.
  bool counts = false;
  for (int i = 0; i < HideoutCachetteCount && !counts; ++i) {
    const Cachette* c = HideoutCachettes[i];
    if (!c || !c->MatchesZone(row)) continue;
    const float side = SideAtOwnHeight(p, c->position);
    counts = s2 > 0.0f ? side < 0.0f : side > 0.0f;
  }
  if (!counts) return;
  if (Cachette* c = FindBestHideout(row)) TakeCachette(row, c);
}

void StepGotoHideout(int row) {
  Perso& p = PersoTable[row];
  if (!PersoAIGate(row)) {
    ResumePersoDefaultMode(row);
    return;
  }
  // Keeps SeekCover from raising hidesUsed again for the same trip. It must be set before
  // EnterHideout, which clears it on arrival.
  p.alreadyCounted = 1;
  if (TimerRunsOut(p, kScanTimer)) RecheckHideout(row);
  if (MoveToGoalStep(row)) EnterHideout(row);
}

void LeaveHideout(int row) {
  Perso& p = PersoTable[row];
  p.hideTime = 0.0f;
  p.hideDuration = 5.0f + float(AiWhole(35));
  p.aiTimer = kScanTimer;
  AgePerception(row);
  ResumePersoDefaultMode(row);
}

void StepHidden(int row) {
  Perso& p = PersoTable[row];
  FaceGoal(row);
  if (p.stateCode == A_RELOAD) return;
  // EnterHideout normally starts this timer at 5, so the first rise comes after 5 s and the next
  // ones every 3 s, up to maxMorale.
  if (TimerRunsOut(p, kHiddenMoraleTimer)) p.morale = uint16_t(std::min<int>(p.morale + p.moraleStep, p.maxMorale));
  if (ValidPersoRow(HeroRow) && IsPersoInSight(&p, HeroRow)) {
    // One draw serves both tests below: under 33 the character leaves, from 33 up it may look for
    // another hideout.
    const int n = AiWhole(100);
    if (p.hidesUsed < p.maxHides && n >= kLeaveDraw && p.aiAllowed) {
      if (Cachette* c = FindBestHideout(row)) {
        TakeCachette(row, c);
        ++p.hidesUsed;
        p.aiMode = kAiGotoHideout;
      }
    }
    if (p.hidesUsed >= p.maxHides || n < kLeaveDraw) {
      LeaveHideout(row);
      return;
    }
  }
  // A new hideout may have been taken above; the waiting time belongs only to a character that is
  // still hidden.
  if (p.aiMode != kAiHidden) return;
  p.hideTime += float(LapTime);
  // Morale and time must both be reached: with a maxMorale of 90, morale has to be above 60.
  if (p.morale > 2 * p.maxMorale / 3 && p.hideTime >= p.hideDuration) LeaveHideout(row);
}

// Mode 12: a free spot with ground under it between the first row and the
// second, on the first row's side.
void StepInterpose(int row) {
  Perso& p = PersoTable[row];
  if (!PersoAIGate(row) || p.aiKind == kAiKindScripted || !Alive(p.mode12FirstRow) ||
      !ValidPersoRow(p.mode12SecondRow)) {
    ResumePersoDefaultMode(row);
    return;
  }
  const Vec3 a = PersoTable[p.mode12FirstRow].position;
  const Vec3 b = PersoTable[p.mode12SecondRow].position;
  const Vec3 c = p.position;
  Vec3 h{(b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f, (b.z - a.z) * 0.5f};
  const float dot = (a.x - b.x) * (c.x - b.x) + (a.y - b.y) * (c.y - b.y) + (a.z - b.z) * (c.z - b.z);
  if (Length(h) > 100.0f && !p.mode12Moving && dot > 0.86f) {
    while (Length(h) > 400.0f) h = Vec3{h.x * 0.5f, h.y * 0.5f, h.z * 0.5f};
    // Tries spots ever closer to the first row. With the rows 1200 apart, the half distance 600 is
    // cut to 300; spots at 300 and then 150 from the first row are tested, and 75 ends the search.
    bool found = false;
    do {
      const Vec3 x{a.x + h.x, a.y + h.y, a.z + h.z};
      Vec3 from{c.x, c.y - kGroundProbe, c.z}, to{x.x, c.y - kGroundProbe, x.z};
      Vec3 below{x.x, x.y + kGroundProbe, x.z}, above{x.x, x.y - kGroundProbe, x.z};
      // The first segment must be clear, so the way there is open; the second must be blocked,
      // which means there is ground within 20 of the spot.
      if (!IsSegmentBlocked(&from, &to) && IsSegmentBlocked(&below, &above)) {
        p.moveTarget = p.pathBound ? ChoosePathTraject(row, x, 1, 5) : x;
        p.mode12Moving = 1;
        found = true;
      }
      h = Vec3{h.x * 0.5f, h.y * 0.5f, h.z * 0.5f};
    } while (Length(h) > 100.0f && !found);
  }
  if (Length(h) <= 100.0f && std::strcmp(p.zoneCode, PersoTable[p.mode12SecondRow].zoneCode) == 0) {
    p.aiMode = kAiIdle;
    PersoNoticeTarget(row, p.mode12SecondRow, kNoticeTimer);
  }
  // The flag stays set until arrival, so the goal is not chosen anew while the character walks to
  // it.
  if (p.mode12Moving) {
    if (MoveToGoalStep(row)) p.mode12Moving = 0;
  } else {
    SetPersoAction(row, A_STAT, 0.0f);
  }
}

// Mode 13: the slot's place around the leader, renewed every 2 s. A slot
// outside the table keeps the goal it has.
void StepSurround(int row) {
  Perso& p = PersoTable[row];
  if (!PersoAIGate(row) || !Alive(p.surroundKey)) {
    ResumePersoDefaultMode(row);
    return;
  }
  if (p.aiKind == kAiKindAutonomous) ScanForEnemy(row);
  // The timer call stands first so that it counts down even when the slot is outside the table.
  if (TimerRunsOut(p, kSurroundTimer) && p.surroundSlot >= 0 && p.surroundSlot < kSurroundSlotCount) {
    Perso& leader = PersoTable[p.surroundKey];
    Quaternion q;
    FrameGetOrientation(&q, &leader.model.frame, WorldFrame());
    Vec3 turned, offset;
    QuatRotateVec3(&turned, q, kSurroundOffsets[p.surroundSlot]);
    QuatRotateVec3Inverse(&offset, WorldFrame()->worldQ, turned);
    // The offset is subtracted: with leader and world unrotated, slot 0 (0, 0, -200) puts the goal
    // at the leader's z + 200.
    p.moveTarget = Vec3{leader.position.x - offset.x, leader.position.y - offset.y, leader.position.z - offset.z};
  }
  if (MoveToGoalStep(row) && p.surroundNotice) {
    p.surroundNotice = 0;
    PersoNoticeTarget(row, p.surroundKey, kNoticeTimer);
  }
}

// Modes 14 and 15 notice their opponent at the end of the dodge.
int DodgeOpponent(Perso& p) {
  // The player's row is stored in place of a dead or invalid opponent, because the callers read
  // opponentRow afterwards.
  if (!Alive(p.opponentRow)) p.opponentRow = HeroRow;
  return p.opponentRow;
}

void StepPathChase(int row) {
  Perso& p = PersoTable[row];
  if (p.aiKind == kAiKindAutonomous && p.aiTimer > 0.0f) {
    p.aiTimer -= float(LapTime);
    if (p.aiTimer <= 0.0f) {
      p.aiTimer = kScanTimer;
      ScanForEnemy(row);
      return;
    }
  }
  if (PersoAIGate(row) && p.aiKind == kAiKindAutonomous) {
    if (ChaseStep(row) == 1) ResumePersoDefaultMode(row);
  } else {
    ResumePersoDefaultMode(row);
  }
}

void StepDown(int row) {
  Perso& p = PersoTable[row];
  p.lyingTime += float(LapTime);
  // The time keeps growing while the character cannot walk, so it gets up at once when canWalk
  // returns after layTime has passed.
  if (p.lyingTime < p.layTime || !p.canWalk) return;
  SetPersoAction(row, A_GETUP, 0.0f);
  SetPersoStanding(row, 1);
  p.lyingTime = 0.0f;
}

}  // namespace

void ManageMode() {
  for (int row = 0; row < kPersoCount; ++row) {
    Perso& p = PersoTable[row];
    if (!IsPersoPresent(&p) || p.life == 1 || p.aiKind == kAiKindNone) continue;
    // Morale comes first so that a switch to flee is acted on in the same call.
    if (p.aiKind == kAiKindAutonomous) UpdateMorale(row);
    UpdatePersoMode(row);
  }
}

void UpdatePersoMode(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  // Idle is left out because its own case below turns into kAiDown, for autonomous characters
  // only.
  if (p.posture == 1 && p.aiMode != kAiDown && p.aiMode != kAiIdle) p.aiMode = kAiDown;
  const bool autonomous = p.aiKind == kAiKindAutonomous;
  switch (p.aiMode) {
    case kAiIdle:
      if (!IsStanding(p.stateCode)) ResetPersoAction(row);
      if (!autonomous) return;
      if (p.posture != 1) ScanForEnemy(row);
      if (p.posture == 1) p.aiMode = kAiDown;
      return;
    case kAiFight:
    case kAiFirePosition:
      FightStep(row);
      if (TimerRunsOut(p, kScanTimer)) ScanForEnemy(row);
      return;
    case kAiFlee:
      // Called for its effect of starting the way out of a posture; the answer is not needed here.
      PersoAIGate(row);
      if (Percent(p.morale, p.maxMorale) >= 30) {
        FleeFightStep(row);
        if (TimerRunsOut(p, kScanTimer)) ScanForAnyTarget(row);
      }
      // Runs at any morale. On success SeekCover has already set the new mode.
      if (!SeekCover(row)) {
        ResumePersoDefaultMode(row);
        p.morale = p.maxMorale;
      }
      return;
    case kAiGotoHideout: StepGotoHideout(row); return;
    case kAiPatrol:
      if (!PersoAIGate(row)) {
        FaceGoal(row);
        return;
      }
      if (autonomous) {
        if (p.mode8Option)
          ScanForEnemyInRadius(row);
        else
          ScanForEnemy(row);
      }
      // The patrol point advances only on arrival, and a nonzero answer from that ends the patrol.
      if (MoveToGoalStep(row) && AdvancePatrolPoint(row)) ResumePersoDefaultMode(row);
      return;
    case kAiWalkTo:
    case kAiRunTo:
      if (!PersoAIGate(row)) {
        ResumePersoDefaultMode(row);
        return;
      }
      if (autonomous) ScanForEnemy(row);
      if (MoveToGoalStep(row)) ResumePersoDefaultMode(row);
      return;
    case kAiHidden: StepHidden(row); return;
    case kAiInterpose: StepInterpose(row); return;
    case kAiSurround: StepSurround(row); return;
    case kAiDodgeMove:
      if (!PersoAIGate(row)) {
        ResumePersoDefaultMode(row);
        return;
      }
      DodgeOpponent(p);
      // In the dodge modes aiTimer is not counted down; it holds the time handed to the notice.
      if (MoveToGoalStep(row)) PersoNoticeTarget(row, p.opponentRow, p.aiTimer);
      return;
    case kAiDodgeAction:
      if (!PersoAIGate(row)) {
        ResumePersoDefaultMode(row);
        return;
      }
      DodgeOpponent(p);
      if (!(p.flags & kPersoFlagBusy)) PersoNoticeTarget(row, p.opponentRow, p.aiTimer);
      return;
    case kAiMoveThen:
      if (!PersoAIGate(row)) {
        ResumePersoDefaultMode(row);
        return;
      }
      if (MoveToGoalStep(row)) {
        // Read before it is reset, so a later move that names no following mode ends in idle.
        p.aiMode = p.modeAfterMove;
        p.modeAfterMove = kAiIdle;
      }
      return;
    case kAiPathChase: StepPathChase(row); return;
    case kAiDown: StepDown(row); return;
    case kAiReturnToTraject:
      if (!PersoAIGate(row)) {
        ResumePersoDefaultMode(row);
        return;
      }
      if (autonomous) ScanForEnemy(row);
      if (MoveToGoalStep(row)) AttachPersoToTraject(row);
      return;
    default: return;  // 0, 2, 3, 4 and unknown modes do nothing
  }
}

void UpdateMorale(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (p.stateCode == A_LAY) {
    p.aiMode = kAiNone;
    return;
  }
  if (p.pathBound || !p.mayFlee || !p.aiAllowed || p.aiMode == kAiDown) return;
  // The cap lies one below the morale needed to stay: with a maxMorale of 80 it is 19, while the
  // test below asks for 20. A character with no enabled attack left therefore flees if fleeEnabled
  // allows it.
  const int cap = p.maxMorale / 8 + 9;
  if (!HasEnabledAttack(row) && p.morale > cap) p.morale = uint16_t(cap);
  if (p.aiMode == kAiFlee || p.aiMode == kAiGotoHideout || p.aiMode == kAiHidden || !p.fleeEnabled) return;
  // Morale under 25 is still enough with at least half the life left. Life must also exceed a
  // fifth of lifeMax plus 10, so above 30 of 100.
  const bool keeps = (p.morale >= 25 || Percent(p.life, p.lifeMax) >= 50) && p.morale >= p.maxMorale / 8 + 10 &&
                     p.life > p.lifeMax / 5 + 10;
  if (keeps) return;
  if (p.aiMode == kAiFirePosition) PersoAIGate(row);
  p.aiMode = kAiFlee;
  AgePerception(row);
}

// A link action needs both link numbers; without the one to get up, the
// character goes back to posture 0.
int PersoAIGate(int row) {
  if (!ValidPersoRow(row)) return 0;
  Perso& p = PersoTable[row];
  if (!p.aiAllowed) return 0;
  // Keeps the index into postureAiFlags within its groups.
  const int posture = std::clamp(p.posture, 0, kPostureGroupCount - 1);
  if (p.postureAiFlags[posture] || p.stateCode == A_GO_0) return 1;
  const int a = p.stateCode;
  // A posture change is still playing, so the character must wait. A_GO_0 is missing from the
  // range because it was accepted above.
  if ((a >= A_LINK_0 && a <= A_LINK_9) || (a > A_GO_0 && a <= A_GO_9)) return 0;
  // The link number is added to the first link action: a gaGetUp of 3 gives 92 + 3 = 95, A_LINK_3.
  if (p.posture == p.gaGetDown && p.gaGetUp >= 0 && p.gaGetUp <= A_LINK_9 - A_LINK_0)
    SetPersoAction(row, A_LINK_0 + p.gaGetUp, 0.0f);
  else
    SetPersoAction(row, A_GO_0, 0.0f);
  return 1;
}
