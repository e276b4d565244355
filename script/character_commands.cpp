// The character commands the action code shares with the scripts; see
// character_commands.h.
#include "script/character_commands.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"

namespace {
constexpr int kModeDown = 19;
}  // namespace

void SetPersoPosture(int row, int posture) {
  if (row < 0 || row >= kPersoCount) return;
  Perso& p = PersoTable[row];
  if (p.aiMode == kModeDown || (p.stateCode >= A_IMPACT_JG1 && p.stateCode <= A_IMPACT_JD2)) return;
  p.posture = posture;
  ClearPersoAction(row);
  StartPersoAction(row, A_STAT, 0.0f);
}
