// The hero's magazines, ammunition and shots. Rounds live in the weapon
// definitions, ammunition in the inventory under each weapon's reload item.
#include "weapons/hero_weapons.h"

#include "characters/hero_state.h"
#include "characters/perso.h"
#include "media/game/sound_manager.h"
#include "platform/random.h"
#include "resources/level/bullet_defs.h"
#include "resources/level/weapon_defs.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "view/camera_tables.h"
#include "view/screen_shake.h"
#include "weapons/inventory.h"
#include "weapons/projectiles.h"
#include "weapons/shot_math.h"

#include <iterator>

namespace {

// Keeps the hero's magazines in step with the inventory and turns one shot into projectiles, sound
// and recoil. A reload works round by round: ReloadOneRound raises bulletsLoaded and takes a unit
// through ConsumeWeaponAmmo, and FillWeapon repeats it for both reload commands. FireHeroWeapon
// reads the hero's current weapon and aim record but leaves the magazine alone, since
// UseLoadedRound is a separate step. Weapon numbers index WeaponDefTable as well as the recoil and
// sound tables here, so their order must agree.
constexpr uint32_t kUnlimitedAmmoOption = 0x400;

bool ValidWeapon(int weapon) { return weapon >= 0 && weapon < kWeaponDefCount; }

// Both operands become floats before the division; an integer division would drop the fraction.
float Draw() { return float(platform::Rand()) / float(platform::kRandMax); }
// A whole angle in [-limit, limit].
float Spread(float limit) { return Draw() * 2.0f * limit - limit; }

struct Shake {
  float attack, hold, decay, amplitude;
};
// Rows follow the weapon number: weapon 5 takes {0, 0, 0.2, 2.0}, so no attack or hold, a decay of
// 0.2 and an amplitude of 2. The assertion below stops the build if a weapon is added without its
// row.
constexpr Shake kRecoil[] = {{0, 0, 0.1f, 0.5f},  {0, 0, 0.25f, 0.5f},  {0, 0, 0.1f, 1.0f},
                             {0, 0, 0.15f, 0.8f}, {0, 0, 0.2f, 0.5f},   {0, 0, 0.2f, 2.0f},
                             {0, 0, 0.15f, 1.25f}, {0.1f, 0.5f, 0.5f, 1.0f}, {0.1f, 0.1f, 0.1f, 2.0f}};
static_assert(std::size(kRecoil) == kWeaponDefCount);

// Indexed by weapon number; weapons 5 and 6 share one click.
constexpr const char* kDryFireSounds[] = {
    "weapons/Tazer/SHOKER_RECHARGE_2",        "weapons/Beretta/BERETTA_RECHARGE_1",
    "weapons/CdLauncher/LAUNCHCD_RECHARGE_2", "weapons/Uzi/UZY_REARME_1",
    "weapons/Crossbow/ARBALETE_REARMECLICK_1", "weapons/Riot/RIOT_RECHARGE_1",
    "weapons/Riot/RIOT_RECHARGE_1",           "weapons/LF/LFAMME_CLICKTIR_1",
    "weapons/M82/M82_CLICK_1"};
static_assert(std::size(kDryFireSounds) == kWeaponDefCount);

constexpr const char* kReloadSounds[] = {
    "weapons/Tazer/SHOKER_RECHARGE_1", "weapons/Beretta/BERETTA_REARME_1", "weapons/CdLauncher/LAUNCHCD_RECHARGE_1",
    "weapons/Uzi/UZY_RECHARGE_1",      "weapons/Crossbow/ARBALETE_REARME_1", "weapons/Riot/RIOT_RECHARGE_4",
    "weapons/Amg/MP5_RECHARGE_1",      "weapons/LF/LFAMME_VEILL_1",        "weapons/M82/M82_CHRGRENAD_1"};
static_assert(std::size(kReloadSounds) == kWeaponDefCount);

// The origin stands in when there is no hero, so ReloadAllWeapons can play its sound without
// testing for one.
Vec3 HeroPosition() { return HeroPerso ? HeroPerso->position : Vec3{0.0f, 0.0f, 0.0f}; }

void PlayAtHero(const char* name) { GameSoundManager.PlayWeaponSound3D(name, HeroPosition(), UnitZ, 0); }

// Ends because each successful round brings bulletsLoaded closer to magazineSize, even when the
// unlimited option leaves the stock untouched.
void FillWeapon(int weapon) {
  while (ReloadOneRound(weapon)) {
  }
}

void PlayReloadSoundOf(int weapon) {
  PlayAtHero(kReloadSounds[weapon]);
  if (weapon == kWeaponDiscLauncher)
    PlayAtHero(Draw() < 0.5f ? "weapons/CdLauncher/LAUNCHCD_RECHARGECD_1" : "weapons/CdLauncher/LAUNCHCD_RECHARGECD_2");
}

// One projectile from a copy of F turned by the Euler angles.
int FireTurned(int bullet, Frame& f, float ax, float ay, float az) {
  // The turn goes into a copy, so the caller's frame stays on the aim line and successive turns do
  // not add up.
  Frame copy(f);
  shot::TurnEuler(&copy, ax, ay, az);
  return FireProjectile(HeroRow, bullet, &copy, 0);
}

}  // namespace

int IsWeaponInInventory(int weapon) {
  for (int i = 0; i < InventoryCount; ++i)
    if (InventoryTable[i].kind == kInventoryWeapon && InventoryTable[i].item == weapon) return 1;
  return 0;
}

// The stock is found through the reload item, so weapons that name the same item draw on the same
// rounds.
int GetWeaponAmmo(int weapon) {
  return ValidWeapon(weapon) ? GetInventoryQuantity(WeaponDefTable[weapon].reloadItem) : 0;
}

int GetLoadedRounds(int weapon) { return ValidWeapon(weapon) ? WeaponDefTable[weapon].bulletsLoaded : 0; }

int UseLoadedRound(int weapon) {
  // Tested before the weapon number and the magazine: with the option on, even an empty magazine
  // answers 1 and loses nothing.
  if (GameOptionFlags & kUnlimitedAmmoOption) return 1;
  if (!ValidWeapon(weapon) || WeaponDefTable[weapon].bulletsLoaded == 0) return 0;
  --WeaponDefTable[weapon].bulletsLoaded;
  return 1;
}

int ReloadOneRound(int weapon) {
  if (!ValidWeapon(weapon)) return 0;
  WeaponDef& w = WeaponDefTable[weapon];
  // With 6 of 8 rounds loaded and 1 in stock, the first call leaves 7 loaded and 0 in stock, and
  // the second returns 0. The stock is tested even with unlimited ammunition, so that option alone
  // does not fill a magazine.
  if (w.bulletsLoaded >= w.magazineSize || GetWeaponAmmo(weapon) <= 0) return 0;
  ++w.bulletsLoaded;
  ConsumeWeaponAmmo(weapon);
  return 1;
}

void ReloadHeroWeapon() {
  if (!HeroPerso) return;
  const int weapon = HeroPerso->currentWeapon;
  // Definitions exist for weapons the hero does not carry, so the inventory has to be asked before
  // any round is moved.
  if (!ValidWeapon(weapon) || !IsWeaponInInventory(weapon)) return;
  FillWeapon(weapon);
  PlayReloadSoundOf(weapon);
}

void ReloadAllWeapons() {
  for (int weapon = 0; weapon < kWeaponDefCount; ++weapon)
    if (IsWeaponInInventory(weapon)) FillWeapon(weapon);
  PlayAtHero("weapons/ReloadAll");
}

void PlayDryFireSound() {
  if (!HeroPerso || !ValidWeapon(HeroPerso->currentWeapon)) return;
  PlayAtHero(kDryFireSounds[HeroPerso->currentWeapon]);
}

// The first match in cycle order wins. If 6 is remembered and 3 is empty while 1 is loaded, all
// carried, the answer is 1, or 3 at difficulty 0 if its ammunition is in stock. Weapon 0 is not in
// the cycle, so a result of 0 means that nothing matched.
int FindNextUsableWeapon() {
  const int remembered = HeroPerso ? HeroPerso->defaultWeapon : -1;
  for (int weapon : kWeaponCycleOrder) {
    if (weapon == remembered || !IsWeaponInInventory(weapon)) continue;
    if (GetLoadedRounds(weapon) > 0 || (Difficulty == 0 && GetWeaponAmmo(weapon) > 0)) return weapon;
  }
  return 0;
}

void ShakeOnFire() {
  if (!HeroPerso || !ValidWeapon(HeroPerso->currentWeapon)) return;
  if (MonitorTable[0].camera != 0) return;
  const Shake& s = kRecoil[HeroPerso->currentWeapon];
  StartScreenShake(s.attack, s.hold, s.decay, s.amplitude);
}

void FireHeroWeapon() {
  if (!HeroPerso) return;
  const int w = HeroPerso->currentWeapon;
  if (!ValidWeapon(w)) return;
  const WeaponDef& def = WeaponDefTable[w];
  if (!def.fireFrame) return;
  const Vec3 muzzle = shot::WorldPosition(def.fireFrame);
  Frame f;
  FrameSetPosition(&f, WorldFrame(), muzzle);
  const Vec3 toAim = shot::Sub(HeroState.aimRecord.aimPoint, muzzle);
  // With the aim point exactly on the muzzle there is no direction to look along, and the frame
  // keeps its initial orientation.
  if (Vec3LengthSq(toAim) > 0.0f) shot::LookAlong(&f, toAim);
  if (!def.sound.empty()) GameSoundManager.PlayWeaponSound3D(def.sound.c_str(), muzzle, UnitZ, 0);
  // The sound has already played by now: a weapon without a bullet is heard but neither fires a
  // projectile nor shakes the screen.
  if (def.bullet == -1) return;
  switch (w) {
    case kWeaponDiscLauncher: {
      const int disc = FireProjectile(HeroRow, def.bullet, &f, 0);
      // A full pool fires nothing: there is no disc to keep its rebounds.
      if (disc >= 0) {
        // Set after the shot because the pool slot is known only from FireProjectile's result.
        ProjectilePool[disc].reboundsLeft = BulletDefTable[def.bullet].bounces;
        SetProjectileGuided(disc);
      }
      ShakeOnFire();
      return;
    }
    case kWeaponCrossbow:
      FireProjectile(HeroRow, def.bullet, &f, 0);
      // Four turned bolts join the straight one, 0.1 either way on each of the first two angles,
      // which makes a cross of five.
      FireTurned(def.bullet, f, -0.1f, 0.0f, 0.0f);
      FireTurned(def.bullet, f, 0.1f, 0.0f, 0.0f);
      FireTurned(def.bullet, f, 0.0f, -0.1f, 0.0f);
      FireTurned(def.bullet, f, 0.0f, 0.1f, 0.0f);
      break;
    case kWeaponRiotGun:
      FireProjectile(HeroRow, def.bullet, &f, 0);
      // Six scattered pellets follow the straight one, seven in all, with a separate draw for each
      // angle.
      for (int i = 0; i < 6; ++i) FireTurned(def.bullet, f, Spread(0.06f), Spread(0.06f), Spread(0.06f));
      ShakeOnFire();
      return;
    case kWeaponFlamethrower:
      // The single projectile is itself scattered; no straight one goes with it.
      FireTurned(def.bullet, f, Spread(0.049087387f), Spread(0.049087387f), Spread(0.049087387f));
      break;
    default:
      FireProjectile(HeroRow, def.bullet, &f, 0);
      break;
  }
  // Reached by the cases that break; the disc launcher and riot gun shake and return on their own,
  // so a shot shakes once.
  ShakeOnFire();
}
