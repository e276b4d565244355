// Least forms of the AI services the action code calls; see
// perso_ai_events.h.
#include "characters/perso_ai_events.h"

#include "characters/perso.h"
#include "characters/perso_actions.h"

namespace {
constexpr int kModeDown = 19;
constexpr int kModeIdle = 1;
}  // namespace

void ResumePersoDefaultMode(int row) {
  if (row < 0 || row >= kPersoCount) return;
  Perso& p = PersoTable[row];
  if (p.aiMode == kModeDown) return;
  if (p.patrolTraject != -1 && !(p.flags & kPersoFlagPlayer)) return;
  if (p.aiMode == 6 || p.aiMode == 7) return;
  p.aiMode = kModeIdle;
  p.targetRow = -1;
  ResetPersoAction(row);
}

void PersoEvent(Perso*, int) {}
void AlertNearbyPerceivers(int, float) {}
void DisableAttacksEndedBy(int) {}
