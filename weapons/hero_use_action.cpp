// The hero's use command; see hero_use_action.h.
#include "weapons/hero_use_action.h"

#include "characters/action_table.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "weapons/object_actions.h"

int HeroUseFlag = 0;
float HeroUseTimer = 0.0f;

namespace {
constexpr float kUseRequestTime = 0.5f;
constexpr float kAimUseReach = 300.0f;
const Vec3 kHeroDoorProbe{-50.0f, 0.0f, -300.0f};
}  // namespace

void HeroUseObjAction() {
  if (!HeroPerso) return;
  if (HeroPerso->stateCode == A_DEGAINE || HeroPerso->stateCode == A_RENGAINE) return;
  HeroUseFlag = 1;
  HeroUseTimer = kUseRequestTime;
  int door = FindObjActionUnderAim();
  if (door != -1 && HeroState.aimRecord.hitDistance < kAimUseReach) UseObjActionIfActive(HeroRow, door);
  // A door set moving just above is neither closed nor open: left alone.
  door = FindObjActionInFront(HeroRow, kHeroDoorProbe);
  if (door != -1) UseObjActionIfActive(HeroRow, door);
}
