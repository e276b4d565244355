// The hero's magazines and ammunition. Rounds live in the weapon
// definitions, ammunition in the inventory under each weapon's reload item.
#include "weapons/hero_weapons.h"

#include "characters/perso.h"
#include "resources/level/weapon_defs.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "weapons/inventory.h"

namespace {

constexpr uint32_t kEndlessAmmoOption = 0x400;

bool ValidWeapon(int weapon) { return weapon >= 0 && weapon < kWeaponDefCount; }

}  // namespace

int IsWeaponInInventory(int weapon) {
  for (int i = 0; i < InventoryCount; ++i)
    if (InventoryTable[i].kind == kInventoryWeapon && InventoryTable[i].item == weapon) return 1;
  return 0;
}

int GetWeaponAmmo(int weapon) {
  return ValidWeapon(weapon) ? GetInventoryQuantity(WeaponDefTable[weapon].reloadItem) : 0;
}

int GetLoadedRounds(int weapon) { return ValidWeapon(weapon) ? WeaponDefTable[weapon].bulletsLoaded : 0; }

int UseLoadedRound(int weapon) {
  if (GameOptionFlags & kEndlessAmmoOption) return 1;
  if (!ValidWeapon(weapon) || WeaponDefTable[weapon].bulletsLoaded == 0) return 0;
  --WeaponDefTable[weapon].bulletsLoaded;
  return 1;
}

int ReloadOneRound(int weapon) {
  if (!ValidWeapon(weapon)) return 0;
  WeaponDef& w = WeaponDefTable[weapon];
  if (w.bulletsLoaded == w.magazineSize || GetWeaponAmmo(weapon) <= 0) return 0;
  ++w.bulletsLoaded;
  UseInventoryItem(w.reloadItem);
  return 1;
}

// The reload sounds come with the weapon sounds.
void ReloadHeroWeapon() {
  if (!HeroPerso || !IsWeaponInInventory(HeroPerso->currentWeapon)) return;
  while (ReloadOneRound(HeroPerso->currentWeapon)) {
  }
}

// The click comes with the weapon sounds.
void PlayReloadSound() {}

int FindNextUsableWeapon() {
  const int remembered = HeroPerso ? HeroPerso->defaultWeapon : -1;
  for (int weapon : kWeaponCycleOrder) {
    if (weapon == remembered || !IsWeaponInInventory(weapon)) continue;
    if (GetLoadedRounds(weapon) > 0 || (Difficulty == 0 && GetWeaponAmmo(weapon) > 0)) return weapon;
  }
  return 0;
}

void FireHeroWeapon() {}
void ReloadAllWeapons() {}
