// The hero's shots: the crossbow's five bolts, the disc's rebounds and
// homing, reloading and the choice of the next usable weapon.
#include "weapons/hero_weapons.h"

#include "characters/hero_state.h"
#include "characters/perso.h"
#include "resources/level/bullet_defs.h"
#include "resources/level/item_defs.h"
#include "resources/level/weapon_defs.h"
#include "weapons/attack_damage.h"
#include "weapons/inventory.h"
#include "weapons/projectiles.h"
#include "weapons/shot_math.h"
#include "weapons/tests/shot_rig.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Fires, reloads and chooses weapons through the global tables, then reads the results from the
// projectile pool and the inventory. SetUp gives every weapon the same muzzle and the same plain
// bullet, with the aim point 1000 units straight ahead on +z, so a shot without spread flies along
// z. No weapon has a round loaded until a test loads one. TearDown must undo this, because the
// muzzle belongs to the fixture and the tables outlive it.
constexpr int kHeroBullet = 4;

class HeroWeaponTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProjectilePool();
    ClearInventory();
    MakePlainBullet(kHeroBullet);
    HeroPerso = &PersoTable[0];
    PersoTable[0].classId = 0;
    FrameSetPosition(&muzzle, WorldFrame(), Vec3{0.0f, -50.0f, 0.0f});
    HeroState.aimRecord.aimPoint = Vec3{0.0f, -50.0f, 1000.0f};
    for (WeaponDef& w : WeaponDefTable) {
      w.fireFrame = &muzzle;
      w.bullet = kHeroBullet;
      w.bulletsLoaded = 0;
    }
  }
  void TearDown() override {
    ReleaseAllProjectiles();
    for (WeaponDef& w : WeaponDefTable) {
      w.fireFrame = nullptr;
      w.bullet = -1;
      w.bulletsLoaded = w.magazineSize = 0;
    }
    PersoTable[0].currentWeapon = -1;
    PersoTable[0].defaultWeapon = 0;
    HeroPerso = nullptr;
    ClearInventory();
    ClassZeroDamageScale = OtherDamageScale = 1.0f;
  }
  int InFlight() const {
    int n = 0;
    for (const Projectile& p : ProjectilePool) n += p.state == kProjectileFlying;
    return n;
  }

  Frame muzzle;
};

TEST_F(HeroWeaponTest, CrossbowFiresFiveBoltsOfFullValue) {
  ClassZeroDamageScale = 2.0f;
  PersoTable[0].currentWeapon = kWeaponCrossbow;
  FireHeroWeapon();
  ASSERT_EQ(InFlight(), 5);
  std::set<std::tuple<int, int, int>> directions;
  for (Projectile& p : ProjectilePool) {
    if (p.state != kProjectileFlying) continue;
    // Each bolt carries the whole 20; sharing it among the five would leave 4 each.
    EXPECT_EQ(p.hitValue, 20);
    EXPECT_EQ(p.ownerRow, 0);
    const Vec3 d = shot::Rotate(&p.frame, UnitZ);
    // Directions are cut to thousandths, so 0.0123 becomes 12, and the set counts bolts that
    // differ by at least that much.
    directions.insert({int(d.x * 1000), int(d.y * 1000), int(d.z * 1000)});
    // The cosine of 0.1 is about 0.995, and a tilt of 0.1 on both axes still gives about 0.9900,
    // just over the limit.
    EXPECT_GT(d.z, 0.99f);  // toward the aim point, spread by 0.1 rad at most
  }
  EXPECT_EQ(directions.size(), 5u);
}

TEST_F(HeroWeaponTest, DiscKeepsItsReboundsAndHomesEvenFromAFullPool) {
  BulletDefTable[kHeroBullet].bounces = 4;
  PersoTable[0].currentWeapon = kWeaponDiscLauncher;
  FireHeroWeapon();
  EXPECT_EQ(ProjectilePool[0].reboundsLeft, 4);
  EXPECT_EQ(ProjectilePool[0].guided, 1);
  // With every record in use nothing is fired and record 0 is left alone.
  ProjectilePool[0].reboundsLeft = 1;
  // Both values differ from the 4 and 1 a disc shot sets, so a write to record 0 would show.
  ProjectilePool[0].guided = 0;
  // Record 0 still holds the disc, so the loop starts at 1 and fills the rest of the pool.
  for (int i = 1; i < kProjectileCount; ++i) FireProjectile(-1, kHeroBullet, &muzzle, 1);
  FireHeroWeapon();
  EXPECT_EQ(ProjectilePool[0].reboundsLeft, 1);
  EXPECT_EQ(ProjectilePool[0].guided, 0);
}

TEST_F(HeroWeaponTest, ReloadFillsFromTheAmmunitionAndSpendsIt) {
  ItemDefTable[40].kind = kItemReload;
  ItemDefTable[1].kind = kItemWeapon;
  WeaponDefTable[1].magazineSize = 15;
  WeaponDefTable[1].reloadItem = 40;
  AddToInventory(1, 1);
  AddToInventory(40, 20);
  PersoTable[0].currentWeapon = 1;
  // The magazine is empty and holds 15, so 15 of the 20 rounds go in and 5 remain.
  ReloadHeroWeapon();
  EXPECT_EQ(GetLoadedRounds(1), 15);
  EXPECT_EQ(GetInventoryQuantity(40), 5);
  ReloadHeroWeapon();  // full: nothing more goes in
  EXPECT_EQ(GetInventoryQuantity(40), 5);
  // The item table is global, so the kinds go back to -1 for later tests.
  ItemDefTable[40].kind = ItemDefTable[1].kind = -1;
}

TEST_F(HeroWeaponTest, NextUsableWeaponFollowsTheCycleOrStaysOnTheStunGun) {
  EXPECT_EQ(FindNextUsableWeapon(), 0);
  ItemDefTable[3].kind = ItemDefTable[5].kind = kItemWeapon;
  AddToInventory(5, 1);
  AddToInventory(3, 1);
  WeaponDefTable[5].bulletsLoaded = 2;
  // Weapon 3 is owned too but has no round loaded, so it is passed over.
  EXPECT_EQ(FindNextUsableWeapon(), 5);
  WeaponDefTable[3].bulletsLoaded = 1;
  EXPECT_EQ(FindNextUsableWeapon(), 3);  // 3 comes before 5
  PersoTable[0].defaultWeapon = 3;
  EXPECT_EQ(FindNextUsableWeapon(), 5);  // never the remembered weapon
  ItemDefTable[3].kind = ItemDefTable[5].kind = -1;
}

}  // namespace
