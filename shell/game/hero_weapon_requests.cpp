// The hero's weapon controls: drawing and holstering on request, firing
// with what the magazine holds, and reloading, instantly on the easy
// difficulties and through the reload animation on the hard ones.
#include "characters/action_table.h"
#include "characters/hero_weapon_actions.h"
#include "characters/perso.h"
#include "characters/perso_anim_slots.h"
#include "characters/perso_services.h"
#include "characters/perso_states.h"
#include "resources/level/weapon_defs.h"
#include "shell/game/hero_input.h"
#include "shell/frame_state.h"
#include "weapons/hero_weapons.h"
#include "weapons/world_objects.h"

namespace {

constexpr float kDrawReactionTime = 3.0f;
constexpr int kNoWeaponLineSituation = 4;
constexpr int kBusyFlags = kPersoFlagFalling | kPersoFlagZoneOnly;

bool DrawingOrHolstering(const Perso& p) { return p.stateCode == A_DEGAINE || p.stateCode == A_RENGAINE; }

bool ValidWeapon(int weapon) { return weapon >= 0 && weapon < kWeaponDefCount; }

}  // namespace

void DrawWeaponRequest(int row, int weapon) {
  if (!ValidPersoRow(row) || !ValidWeapon(weapon) || !IsWeaponInInventory(weapon)) return;
  Perso& p = PersoTable[row];
  if (DrawingOrHolstering(p) || (p.flags & kBusyFlags) || p.actionPriority > 93) return;
  // The weapon's posture group must have a draw animation: without one the
  // draw would end at once with nothing in the hand, and the request, still
  // pending, would start it again frame after frame, each time a group
  // further up. Such a request ends here and nothing is drawn.
  const int posture = p.posture + 2 * (weapon + 1);
  if (PersoAnimHandle(p, posture, A_DEGAINE) < 0) {
    if (RequestedWeapon == weapon) RequestedWeapon = -1;
    return;
  }
  p.posture = posture;
  p.defaultWeapon = weapon;
  StartPersoAction(row, A_DEGAINE, 1.0f);
  HeroReactionTimer = kDrawReactionTime;
}

void HolsterWeaponRequest(int row) {
  if (!ValidPersoRow(row)) return;
  const Perso& p = PersoTable[row];
  if ((p.flags & (kPersoFlagFreeSweep | kBusyFlags)) || DrawingOrHolstering(p)) return;
  StartPersoAction(HeroRow, A_RENGAINE, 1.0f);
}

void HeroFire() {
  if (!HeroPerso || HeroPerso->currentWeapon == -1) return;
  if (TestPersoStateSet1(HeroPerso) == 0) HeroFireAttempt();
}

void HeroFireAttempt() {
  if (!HeroPerso) return;
  Perso& hero = *HeroPerso;
  if (TestPersoStateSet1(&hero) != 0 || (ActionKind(hero.stateCode) & kActionFullBody)) return;
  const int weapon = hero.currentWeapon;
  if (!ValidWeapon(weapon)) return;
  if (WeaponDefTable[weapon].magazineSize != 0 && GetLoadedRounds(weapon) == 0) {
    PlayDryFireSound();
    if (Difficulty == 0) {
      HeroReload(HeroRow);
    } else if (GetWeaponAmmo(weapon) <= 0 && RequestedWeapon == -1) {
      RequestedWeapon = FindNextUsableWeapon();
      SayRandomHeroLine(kNoWeaponLineSituation, 0);
    }
    return;
  }
  hero.shotWord = 0;
  StartHeroWeaponAction(HeroRow, A_SHOOT, 0.0f);
  HeroFireShot();
}

void HeroReload(int row) {
  if (!ValidPersoRow(row)) return;
  const int weapon = PersoTable[row].currentWeapon;
  if (!ValidWeapon(weapon)) return;
  const WeaponDef& def = WeaponDefTable[weapon];
  if (def.bulletsLoaded == def.magazineSize) return;
  if (GetWeaponAmmo(weapon) <= 0) {
    if (def.bulletsLoaded == 0 && RequestedWeapon == -1) RequestedWeapon = FindNextUsableWeapon();
    SayRandomHeroLine(kNoWeaponLineSituation, 0);
    return;
  }
  if (Difficulty <= 1)
    ReloadHeroWeapon();
  else
    SetPersoAction(row, A_STARTRELOAD, 1.0f);
}
