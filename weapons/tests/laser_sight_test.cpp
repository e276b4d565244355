// The hero's laser sight: the switches each camera of monitor 0 uses, and
// the sight made once from the "DEFAULT" laser, driven from the weapon's
// Lazer node to the aim point, endless when nothing is aimed at, and
// hidden without a weapon or on another camera.
#include "weapons/laser_sight.h"

#include "characters/hero_state.h"
#include "characters/perso.h"
#include "fx/fx_managers.h"
#include "fx/halo_lights.h"
#include "fx/laser_effects.h"
#include "math/frame.h"
#include "resources/level/level_data.h"
#include "resources/level/weapon_defs.h"
#include "view/camera_tables.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

namespace {

TEST(LaserSight, EachCameraUsesItsSwitches) {
  struct Case {
    int camera;
    int laserFirst, laserOther, pointerFirst, pointerOther;
    bool shown, laser, pointer;
  };
  const Case cases[] = {
      {0, 1, 0, 1, 0, true, true, true},   {0, 0, 1, 0, 1, true, false, false},
      {1, 1, 0, 1, 0, true, false, false}, {1, 0, 1, 0, 1, true, true, true},
      {16, 1, 1, 1, 1, true, true, false}, {16, 1, 0, 1, 1, true, false, false},
      {17, 1, 1, 1, 1, false, false, false},
  };
  const LaserSightDisplay savedLaser = LaserDisplaySwitches, savedPointer = PointerDisplaySwitches;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.camera);
    LaserDisplaySwitches = LaserSightDisplay{c.laserFirst, c.laserOther};
    PointerDisplaySwitches = LaserSightDisplay{c.pointerFirst, c.pointerOther};
    bool laser = true, pointer = true;
    EXPECT_EQ(SightSwitchesForCamera(c.camera, &laser, &pointer), c.shown);
    EXPECT_EQ(laser, c.laser);
    EXPECT_EQ(pointer, c.pointer);
  }
  LaserDisplaySwitches = savedLaser;
  PointerDisplaySwitches = savedPointer;
}

TEST(LaserSight, TheSightRunsFromTheLazerNodeToTheAimPoint) {
  GenManagerListRecord managers;
  GenManagerList = &managers;
  managers.AddManager(new HaloGenManager);
  managers.AddManager(new LaserGenManager);
  CreateFXLists(0);
  auto* lasers = static_cast<LasersFXList*>(FXListRegistryInstance->FindList(LasersFXList::kName));
  Frame lazer(WorldFrame(), Vec3{1, 2, 3}, Quaternion{0, 0, 0, 1}, 1.0f);
  WeaponDefTable[0].laserFrame = &lazer;
  WeaponDefTable[0].drawLaser = 1;
  Perso& hero = PersoTable[0];
  HeroPerso = &hero;
  hero.currentWeapon = -1;
  hero.defaultWeapon = 0;
  MonitorTable[0].camera = 0;
  HeroState.aimRecord.aimPoint = Vec3{1, 2, 503};
  HeroState.aimRecord.hitKind = 0;
  PlaceCrosshairOnAimPoint = [](const Vec3&) {};

  UpdateLaserSight();  // no weapon drawn: nothing made
  EXPECT_EQ(lasers->LaserCount(), 0);
  hero.currentWeapon = 0;
  UpdateLaserSight();
  ASSERT_NE(hero.laserFx, nullptr);
  LaserInstance* sight = hero.laserFx;
  EXPECT_EQ(sight->manual, 1);
  EXPECT_FLOAT_EQ(sight->alpha, 1.0f);
  EXPECT_FLOAT_EQ(sight->start.z, 3.0f);
  EXPECT_FLOAT_EQ(sight->length, kLaserEndless);  // nothing aimed at
  UpdateLaserSight();
  EXPECT_EQ(hero.laserFx, sight);  // made once
  EXPECT_EQ(lasers->LaserCount(), 1);

  MonitorTable[0].camera = 17;  // the sniper scope's camera
  UpdateLaserSight();
  EXPECT_FLOAT_EQ(sight->alpha, 0.0f);

  hero.laserFx = nullptr;
  hero.currentWeapon = -1;
  HeroPerso = nullptr;
  WeaponDefTable[0].laserFrame = nullptr;
  MonitorTable[0].camera = 0;
  PlaceCrosshairOnAimPoint = nullptr;
  FreeAllGenManagers();
  managers.Release();
  GenManagerList = nullptr;
}

// The sight lives in the level's effect lists: a level change gives it up,
// whether the character reset lets it go first or the lists go with every
// laser, and the first frame of the new level makes a new one in the new
// lists.
TEST(LaserSight, TheNextLevelMakesItsOwnSight) {
  struct LevelChange {
    const char* what;
    void (*run)();
  };
  const LevelChange changes[] = {
      {"the character reset, then new lists", [] {
         ReleasePersosExceptHero();
         CreateFXLists(0);
       }},
      {"the lists made again", [] { CreateFXLists(1); }},
  };
  for (const LevelChange& change : changes) {
    SCOPED_TRACE(change.what);
    GenManagerListRecord managers;
    GenManagerList = &managers;
    managers.AddManager(new HaloGenManager);
    managers.AddManager(new LaserGenManager);
    CreateFXLists(0);
    WeaponDefTable[0].drawLaser = 1;
    Perso& hero = PersoTable[0];
    HeroPerso = &hero;
    hero.currentWeapon = 0;
    hero.defaultWeapon = 0;
    MonitorTable[0].camera = 0;
    HeroState.aimRecord.aimPoint = Vec3{0, 0, 500};
    PlaceCrosshairOnAimPoint = [](const Vec3&) {};
    UpdateLaserSight();
    ASSERT_NE(hero.laserFx, nullptr);

    change.run();
    EXPECT_EQ(hero.laserFx, nullptr);
    UpdateLaserSight();
    auto* lasers = static_cast<LasersFXList*>(FXListRegistryInstance->FindList(LasersFXList::kName));
    ASSERT_NE(hero.laserFx, nullptr);
    EXPECT_EQ(lasers->LaserCount(), 1);
    EXPECT_FLOAT_EQ(hero.laserFx->alpha, 1.0f);

    hero.currentWeapon = -1;
    HeroPerso = nullptr;
    MonitorTable[0].camera = 0;
    PlaceCrosshairOnAimPoint = nullptr;
    FreeAllGenManagers();
    EXPECT_EQ(hero.laserFx, nullptr);
    managers.Release();
    GenManagerList = nullptr;
  }
}

}  // namespace
