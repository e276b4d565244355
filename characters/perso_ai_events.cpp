// The default mode and the AI events; see perso_ai_events.h.
#include "characters/perso_ai_events.h"

#include "characters/action_table.h"
#include "characters/ai_modes.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_dodge.h"
#include "characters/perso_types.h"
#include "characters/traject_players.h"

namespace {

// A_LINK_0 + n for a link number 0..9; -1 otherwise.
int LinkAction(int n) { return n >= 0 && n <= A_LINK_9 - A_LINK_0 ? A_LINK_0 + n : -1; }

// Refills the magazine before the action is requested, so the bullets are back even when
// SetPersoAction refuses A_RELOAD below the running priority. A row with a null ammo pointer just
// makes the request.
void Reload(int row) {
  Perso& p = PersoTable[row];
  if (p.ammo) p.ammo->bulletsLeft = p.ammo->bulletsPerReload;
  SetPersoAction(row, A_RELOAD, 0.0f);
}

void Reposition(int row) {
  Perso& p = PersoTable[row];
  // The opponent is set before Dodge runs: the current target, or the hero when targetRow is -1.
  if (PersoAIGate(row)) {
    p.opponentRow = p.targetRow == -1 ? HeroRow : p.targetRow;
    Dodge(row);
  } else {
    Reload(row);
  }
}

}  // namespace

void ResumePersoDefaultMode(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (p.aiMode == kAiDown) return;
  // Tested before the flee and hideout modes, so a patrolling character in either of them goes
  // back to its trajectory too.
  if (p.patrolTraject != -1 && !(p.flags & kPersoFlagPlayer)) {
    AttachPersoToTraject(row);
    return;
  }
  if (p.aiMode == kAiFlee || p.aiMode == kAiGotoHideout) return;
  p.aiMode = kAiIdle;
  p.targetRow = -1;
  // This request obeys priorities: a stronger running action plays on, while the idle mode and
  // cleared target already stand.
  ResetPersoAction(row);
}

void PersoEvent(Perso* record, int kind) {
  if (!record || record < PersoTable || record >= PersoTable + kPersoCount) return;
  const int row = int(record - PersoTable);
  Perso& p = *record;
  switch (kind) {
    case kAiEventCover: SeekCoverWithFlag(row, 1); return;
    // With gaGetUp 0 and gaGetDown 1, posture 0 or 2 requests A_LINK_0 + 1 and posture 1 requests
    // A_LINK_0. Without a usable link the character repositions instead.
    case kAiEventPosture: {
      const int down = LinkAction(p.gaGetDown), up = LinkAction(p.gaGetUp);
      if ((p.posture == p.gaGetUp || p.posture == 2) && p.gaGetUp != -1 && down != -1)
        SetPersoAction(row, down, 0.0f);
      else if (p.posture == p.gaGetDown && p.gaGetDown != -1 && up != -1)
        SetPersoAction(row, up, 0.0f);
      else
        Reposition(row);
      return;
    }
    case kAiEventReload: SetPersoAction(row, A_RELOAD, 0.0f); return;
    case kAiEventReposition: Reposition(row); return;
    case kAiEventAttackPosition: GoToAttackPosition(row); return;
    default: return;
  }
}
