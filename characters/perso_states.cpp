// Small state questions on a character record, shared by the hero controls
// and the close combat.
#include "characters/perso_states.h"

#include "characters/action_table.h"
#include "characters/perso.h"

namespace {

// Answers questions about a character without changing its record, giving 0 or -1 for a null
// record or a row outside the table. The state tests compare action codes, while the two searches
// walk arrays in the record and return the first index that fits. FindSeenTarget is FindSeenEntry
// asked for the record's own target row.
bool IsShot(int action) {
  return action == A_SHOOT || (action >= A_SHOOT_1 && action <= A_SHOOT_3) ||
         (action >= A_SHOOT_4 && action <= A_SHOOT_9);
}

}  // namespace

int TestPersoStateSet1(const Perso* record) {
  if (!record) return 0;
  const int code = record == ControlledPerso ? record->upperAction : record->stateCode;
  return IsShot(code) ? code : 0;
}

int TestPersoStateSet2(const Perso* record) {
  if (!record) return 0;
  const int code = record->stateCode;
  return (code == A_STAT || code == A_STAT_1 || code == A_STAT_2) ? 1 : 0;
}

int TestPersoStateSet3(const Perso* record) {
  if (!record) return 0;
  return (record->stateCode == A_WALK || record->stateCode == A_WALK_1) ? 1 : 0;
}

int FindSeenEntry(const Perso* record, int row) {
  if (!record || row < 0) return -1;
  // The stored count is capped at the array size, so a larger one does not lead the loop past the
  // last entry.
  const int count = record->perceptionCount < uint32_t(kPerceptionMax) ? int(record->perceptionCount) : kPerceptionMax;
  for (int i = 0; i < count; ++i)
    if (record->perception[i].row == row && record->perception[i].kind == 2) return i;
  return -1;
}

int FindSeenTarget(const Perso* record) { return record ? FindSeenEntry(record, record->targetRow) : -1; }

int FindPersoAttack(int row, int kind, float distance) {
  if (!ValidPersoRow(row)) return -1;
  const Perso& p = PersoTable[row];
  const int count = p.attackCount < uint32_t(kMaxPersoAttacks) ? int(p.attackCount) : kMaxPersoAttacks;
  for (int i = 0; i < count; ++i) {
    const PersoAttack& a = p.attacks[i];
    // Both bounds are included: an attack ranging from 1.0 to 2.5 still fits at exactly 2.5.
    if (a.selected == 1 && a.group == p.posture && a.type == kind && distance >= a.minDistance &&
        distance <= a.maxDistance)
      return i;
  }
  return -1;
}
