// The hero's shot: the upper body takes the shot action while the legs keep
// their own action, and the shot itself uses a loaded round. The noise that
// alerts nearby characters comes with their perception.
#include "characters/hero_weapon_actions.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "weapons/hero_weapons.h"

void StartHeroWeaponAction(int row, int action, float) {
  if (row < 0 || row >= kPersoCount || !HeroPerso) return;
  if (ActionKind(PersoTable[row].stateCode) & kActionFullBody) return;
  HeroPerso->upperAction = action;
}

void HeroFireShot() {
  if (!HeroPerso || HeroPerso->currentWeapon < 0) return;
  UseLoadedRound(HeroPerso->currentWeapon);
}
