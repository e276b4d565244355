// The hero's shot: the upper body takes the shot action while the legs keep
// their own action, and the shot itself uses a loaded round and makes a
// noise that the characters near the hero hear.
#include "characters/hero_weapon_actions.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_anim_slots.h"
#include "characters/perso_pose.h"
#include "resources/scene/model_slots.h"
#include "resources/level/weapon_defs.h"
#include "weapons/hero_weapons.h"

// An upper action the hero's group has no animation for lasts no frame: it
// ends at the next frame step.
void StartHeroWeaponAction(int row, int action, float blend) {
  if (!ValidPersoRow(row) || !HeroPerso) return;
  if (ActionKind(PersoTable[row].stateCode) & kActionFullBody) return;
  Perso& hero = *HeroPerso;
  hero.upperAction = action;
  hero.upperTime = -blend;
  const AnimationSlot* slot = PersoAnimSlot(hero, hero.posture, action);
  hero.upperLength = slot ? slot->length : 0.0f;
  hero.upperBlend = blend;
  hero.attackDone = 0;  // the shot of this action is still to come
  const int heroRow = int(HeroPerso - PersoTable);
  if (hero.upperTime >= 0.0f)
    PoseUpper(heroRow, kPoseFull);
  else
    PoseUpperBlend(heroRow, kPoseFull);
}

static_assert(kHearingDistanceCount == kWeaponDefCount);
const float HearingDistances[kHearingDistanceCount] = {100.0f, 600.0f, 150.0f, 900.0f, 150.0f,
                                                 1500.0f, 1500.0f, 300.0f, 250.0f};

void HeroFireShot() {
  if (!HeroPerso || HeroPerso->currentWeapon < 0) return;
  const int weapon = HeroPerso->currentWeapon;
  UseLoadedRound(weapon);
  if (weapon < kWeaponDefCount) AlertNearbyPerceivers(int(HeroPerso - PersoTable), HearingDistances[weapon]);
}
