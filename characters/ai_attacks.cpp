// Which of its attacks a computer-controlled character uses: an attack
// fits the posture and the target's distance, passes its own frequency draw
// and, for a gun, the gun switch and a free line of fire; see ai_modes.h.
#include "characters/ai_modes.h"

#include "characters/action_table.h"
#include "characters/ai_random.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_perception.h"
#include "characters/perso_record.h"
#include "math/collision/last_hit.h"
#include "math/collision/perso_segment_queries.h"
#include "math/collision/world_segment_queries.h"
#include "resources/level/perso_attacks.h"

#include <algorithm>

namespace {

// Picks and starts the attacks of a character held as a row of PersoTable. Fits and PassesDraw
// filter its attack list; TryStart hands each survivor to SelectCharacterAttack, which checks a
// gun's line of fire, plays the attack's action and records the attack in currentAttack. While
// currentAttack is not -1, TryStart and HasUsableAttack do nothing. The query functions answer
// without starting anything.
int AttackCount(const Perso& p) { return std::min<int>(int(p.attackCount), kMaxPersoAttacks); }

bool Fits(const Perso& p, const PersoAttack& a) {
  return a.selected == 1 && a.group == p.posture && p.targetDistance >= a.minDistance &&
         p.targetDistance <= a.maxDistance;
}

bool PassesDraw(const PersoAttack& a) { return AiDraw() * 100.0f <= float(a.fireFrequency); }

// Every fitting attack (of type `onlyType` when not -1) that passes its
// draw and, unless `gunRule` is off, the gun switch, is selected in turn.
void TryStart(int row, int onlyType, bool gunRule) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (p.currentAttack != -1) return;
  for (int i = 0; i < AttackCount(p); ++i) {
    const PersoAttack& a = p.attacks[i];
    if (onlyType != -1 && a.type != onlyType) continue;
    if (!Fits(p, a) || !PassesDraw(a)) continue;
    if (gunRule && a.type == kAttackTypeGun && !p.canAttack) continue;
    // The loop goes on after a selection: a later attack that passes replaces this one, and the
    // last stays in currentAttack.
    SelectCharacterAttack(row, i);
  }
}

Vec3 NodeOrPosition(Frame* node, const Perso& p) {
  Vec3 v = p.position;
  if (node) GetWorldPosition(&v, node);
  return v;
}

}  // namespace

int HasUsableAttack(int row) {
  if (!ValidPersoRow(row)) return 0;
  const Perso& p = PersoTable[row];
  if (p.currentAttack != -1) return 0;
  for (int i = 0; i < AttackCount(p); ++i) {
    const PersoAttack& a = p.attacks[i];
    if (!Fits(p, a) || !PassesDraw(a)) continue;
    if (a.type == kAttackTypeGun && !p.canAttack) continue;
    return 1;
  }
  return 0;
}

int IsTargetInAttackRange(int row) {
  if (!ValidPersoRow(row)) return 0;
  const Perso& p = PersoTable[row];
  for (int i = 0; i < AttackCount(p); ++i)
    if (Fits(p, p.attacks[i])) return 1;
  return 0;
}

int HasEnabledAttack(int row) {
  if (!ValidPersoRow(row)) return 0;
  const Perso& p = PersoTable[row];
  // A character without attacks counts as having one enabled, which keeps UpdateMorale from
  // capping its morale.
  if (AttackCount(p) == 0) return 1;
  for (int i = 0; i < AttackCount(p); ++i)
    if (p.attacks[i].selected == 1) return 1;
  return 0;
}

void TryStartAttack(int row) { TryStart(row, -1, true); }

void TryStartHandAttack(int row) { TryStart(row, kAttackTypeHand, false); }

void DisableAttacksEndedBy(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  for (int i = 0; i < AttackCount(p); ++i) {
    PersoAttack& a = p.attacks[i];
    // Fits asks for selected to be 1, so an attack cleared here is out of use until something sets
    // it again.
    if (a.selected != 0 && a.endAnimation == p.stateCode) a.selected = 0;
  }
}

void SelectCharacterAttack(int row, int attack) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  // An index outside the list, such as -1, clears the current attack.
  if (attack < 0 || attack >= AttackCount(p)) {
    p.currentAttack = -1;
    return;
  }
  const PersoAttack& a = p.attacks[attack];
  bool mayFire = true;
  if (a.type == kAttackTypeGun && ValidPersoRow(p.targetRow) && IsPersoPresent(&PersoTable[p.targetRow])) {
    Perso& target = PersoTable[p.targetRow];
    Vec3 from = NodeOrPosition(a.frame ? a.frame : p.bodyNodes[kBodyNodeEye], p);
    Vec3 to = NodeOrPosition(target.bodyNodes[kBodyNodeTorso], target);
    // A friend (or a bystander) in the line of fire holds the shot.
    if (CollideSegmentPersos(row, &from, &to, 0) && LastHit.kind == kLastHitPerso) {
      const int hit = LastHit.objectIndex;
      if (hit != p.targetRow && !IsPersoEnemy(row, hit)) mayFire = false;
    }
    if (IsSegmentBlockedByMaterial(&from, &to)) {
      mayFire = false;
      PersoEvent(&p, kAiEventReposition);
    }
  }
  const int action = a.animation;
  // An A_GO action leading to the posture already held is not played: A_GO_2 is 104, 104 - 102 =
  // 2, so posture 2 skips it.
  const bool goIntoPosture = action >= A_GO_0 && action <= A_GO_9 && action - A_GO_0 == p.posture;
  if (action != -1 && mayFire && !goIntoPosture) SetPersoAction(row, action, 1.0f);
  // Recorded even when the action was held back or skipped.
  p.currentAttack = attack;
}
