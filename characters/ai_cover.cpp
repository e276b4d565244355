// Taking cover: going to the best hideout or attack position, and what a
// character does on arriving there; see ai_modes.h. A character holds one
// place at a time: choosing another gives the old one up.
#include "characters/ai_modes.h"

#include "characters/action_table.h"
#include "characters/ai_random.h"
#include "characters/cachettes.h"
#include "characters/path_search.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_moves.h"
#include "characters/perso_perception.h"
#include "characters/perso_types.h"

namespace {

constexpr float kNoticeTimer = 45.0f;
constexpr float kHideTimer = 5.0f;

bool NoHidesLeft(Perso& p) {
  if (p.hidesUsed != p.maxHides || p.forcedCover) return false;
  p.fleeEnabled = 0;
  p.aiMode = kAiFight;
  return true;
}

void GiveUpCover(int row) {
  AgePerception(row);
  ResumePersoDefaultMode(row);
  PersoTable[row].fleeEnabled = 0;
}

// The hide action of the place: crouching or standing, with its lead-in
// when the posture group has one.
int HideAction(int row, const Cachette& c) {
  if (c.kind == kCachetteCrouch) return PersoGroupHasAction(row, A_START_HIDE_DOWN) ? A_START_HIDE_DOWN : A_HIDE_DOWN;
  return PersoGroupHasAction(row, A_START_HIDE_UP) ? A_START_HIDE_UP : A_HIDE_UP;
}

}  // namespace

void TakeCachette(int row, Cachette* c) {
  Perso& p = PersoTable[row];
  if (p.aiPoint && p.aiPoint != c) p.aiPoint->RemoveOccupant(row);
  p.hideoutPosition = c->position;
  p.moveTarget = ChoosePathTraject(row, p.hideoutPosition, 1, 5);
  p.aiPoint = c;
}

int SeekCover(int row) {
  if (!ValidPersoRow(row)) return 0;
  Perso& p = PersoTable[row];
  if (!p.aiAllowed) return 0;
  if (NoHidesLeft(p)) return 0;
  if (HideoutCachetteCount == 0) return 0;
  Cachette* c = FindBestHideout(row);
  if (!c) {
    GiveUpCover(row);
    return 0;
  }
  TakeCachette(row, c);
  if (p.hidesUsed < p.maxHides && !p.forcedCover && !p.alreadyCounted) ++p.hidesUsed;
  p.aiMode = kAiGotoHideout;
  return 1;
}

int SeekCoverWithFlag(int row, int flag) {
  if (!ValidPersoRow(row)) return 0;
  PersoTable[row].forcedCover = flag;
  return SeekCover(row);
}

void EnterHideout(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  p.alreadyCounted = 0;
  p.aiMode = kAiHidden;
  p.targetRow = -1;
  Cachette* c = p.aiPoint;
  if (!c) {
    ResumePersoDefaultMode(row);
    return;
  }
  if (!c->AddOccupant(row)) {
    switch (AiWhole(3)) {
      case 0: {
        // Nobody there (or only the character itself): nothing is noticed.
        const int other = c->PickRandomOccupant();
        if (other != row) PersoNoticeTarget(row, other, kNoticeTimer);
        break;
      }
      case 1: SeekCoverWithFlag(row, 0); break;
      default: ResumePersoDefaultMode(row); break;
    }
    return;
  }
  if (!p.forcedCover) {
    SetPersoAction(row, HideAction(row, *c), 0.0f);
    p.aiTimer = kHideTimer;
  } else {
    SetPersoAction(row, A_RELOAD, 0.0f);
    if (p.ammo) p.ammo->bulletsLeft = p.ammo->bulletsPerReload;
    p.forcedCover = 0;
  }
  p.moveTarget = c->second;
}

int GoToAttackPosition(int row) {
  if (!ValidPersoRow(row)) return 0;
  Perso& p = PersoTable[row];
  if (NoHidesLeft(p)) return 0;
  if (AttackCachetteCount == 0) return 0;
  Cachette* old = p.aiPoint;
  ChooseAttackPosition(row);
  Cachette* c = p.aiPoint;
  if (!c) {
    if (old) old->RemoveOccupant(row);
    GiveUpCover(row);
    return 0;
  }
  p.aiPoint = old;
  TakeCachette(row, c);
  c->AddOccupant(row);
  p.aiMode = kAiGotoHideout;
  return 1;
}
