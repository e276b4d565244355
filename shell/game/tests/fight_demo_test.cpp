// A fight on the demo level, in one process on the fake platform with a
// seeded random stream: the hero draws his colt and fires at the sentry
// standing with its back to him; the shot lodges in a body part and hits
// its flag and sprays blood, the sentry reels, turns on the hero and fires back, its rounds
// lodging in the hero's body; the next shots kill it, and the ammunition
// it carried falls to the ground, where the hero picks it up.
#include "characters/action_table.h"
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_flags.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "fx/effect_material.h"
#include "fx/fx_managers.h"
#include "fx/gerbe_effects.h"
#include "media/game/movie_task.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "resources/level/weapon_defs.h"
#include "resources/scene/compiled_mesh.h"
#include "shell/clock.h"
#include "shell/config/config_settings.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_startup.h"
#include "shell/key_tables.h"
#include "shell/scheduler.h"
#include "weapons/hero_weapons.h"
#include "weapons/inventory.h"
#include "weapons/pickups.h"
#include "weapons/projectiles.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fsys = std::filesystem;

constexpr double kFightStep = 1.0 / 60.0;
constexpr int kEnemy = 1;

class DemoFight : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_GAME_DIR", "");
    if (HasFatalFailure()) return;
    platform::SRand(31);
  }

  // The key a control of the settings is bound to.
  static int Control(int32_t code) { return KeyCodeTable[code & 0xFFFF]; }
  // One frame with the given keyboard codes held.
  void Frame(std::initializer_list<int> held = {}) {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kFightStep);
    GameFrameTask(&FrameTask);
    NoteSentryRoundsInTheHero();
    NoteBloodSheets();
  }
  // Whether a live spray sheet shows the body table's blood.
  void NoteBloodSheets() {
    auto* kind = GenManagerList ? static_cast<GerbeGenManager*>(GenManagerList->FindManager("GerbeGenManager")) : nullptr;
    auto* blood = kind ? static_cast<GerbeGenerator*>(kind->FindGenerator("BLOOD")) : nullptr;
    auto* sheets = FXListRegistryInstance
                       ? static_cast<GerbeFXList*>(FXListRegistryInstance->FindList(GerbeFXList::kName))
                       : nullptr;
    if (!blood || !sheets) return;
    Material* material = GetEffectMaterial(kind->mapDir, blood->texture, blood->blend);
    for (GerbeSheet* sheet = sheets->live; sheet; sheet = sheet->next)
      if (sheet->material == material) bloodSeen_ = true;
  }
  // The hit flags of the faces the sentry's lodged rounds hit on the hero.
  void NoteSentryRoundsInTheHero() {
    const CompiledMesh* skin = PersoSkinMesh(*HeroPerso);
    for (int n = 0; n < kProjectileCount; ++n) {
      const Projectile& p = ProjectilePool[n];
      const bool inHero =
          p.state == kProjectileResting && p.ownerRow == kEnemy && p.hitKind == 2 && p.hitIndex == HeroRow;
      if (!inHero || lodgedInHero_[n]) continue;
      lodgedInHero_[n] = true;
      const size_t face = size_t(p.hitFace);
      heroHitFlags_.push_back(skin && face < skin->faceWalls.size() ? int(skin->faceWalls[face]) : -1);
    }
    for (int n = 0; n < kProjectileCount; ++n)
      if (ProjectilePool[n].state == 0) lodgedInHero_[n] = false;
  }
  bool FramesUntil(double seconds, const std::function<bool()>& until, std::initializer_list<int> held = {}) {
    for (int i = 0; i < int(seconds / kFightStep); ++i) {
      Frame(held);
      if (until()) return true;
    }
    return false;
  }

  bool lodgedInHero_[kProjectileCount] = {};
  bool bloodSeen_ = false;
  std::vector<int> heroHitFlags_;
};

TEST_F(DemoFight, HeroShootsTheSentryWhichFightsBackDiesAndDropsItsAmmunition) {
  Perso& hero = *HeroPerso;
  Perso& enemy = PersoTable[kEnemy];
  LoadPerso(kEnemy, "sentry_01", "Sentry");
  const Vec3 start = hero.position;
  PlacePerso(kEnemy, Vec3{start.x, 0.0f, start.z - 150.0f});  // ahead of the hero, its back to him
  const int lifeBefore = enemy.life;
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(enemy.targetRow, -1) << "the sentry saw the hero before the shot";

  // The hero draws (weapon key 1), loads what he carries and fires.
  Frame({KeyCodeTable[2 + kColt]});
  ASSERT_TRUE(FramesUntil(1.0, [&] { return hero.currentWeapon == kColt; })) << "the colt was never drawn";
  ASSERT_TRUE(FramesUntil(1.0, [&] { return hero.stateCode == A_STAT; }));
  // In line with the colt in his hand.
  const Vec3 gun = HeroState.aimRecord.eyePoint;
  PlacePerso(kEnemy, Vec3{gun.x, 0.0f, start.z - 150.0f});
  Frame();
  AddToInventory(kColtAmmo, 24);  // a box of rounds at hand
  Frame({Control(ConfigSettings.reload)});
  ASSERT_EQ(GetLoadedRounds(kColt), WeaponDefTable[kColt].magazineSize);
  // He looks up at the sentry's head, 40 units above his hand (what the
  // mouse look does: the aim pitch, with the head already at it). The right
  // arm follows the pitch and lifts the colt, so the pitch is taken again
  // from where the colt then is.
  const Vec3 head{gun.x, gun.y - 40.0f, start.z - 150.0f};
  for (int i = 0; i < 3; ++i) {
    const Vec3 from = HeroState.aimRecord.eyePoint;
    HeroAimPitch = hero.headPitch = -std::atan2(from.y - head.y, std::fabs(from.z - head.z));
    Frame();
  }
  ASSERT_EQ(HeroState.aimRecord.hitKind, 2) << "the aim is not on the sentry: on " << HeroState.aimRecord.hitName;
  Frame({Control(ConfigSettings.fire)});
  auto stuckInEnemy = [&] {
    for (const Projectile& p : ProjectilePool)
      if (p.state == kProjectileResting && p.hitKind == 2 && p.hitIndex == kEnemy) return true;
    return false;
  };
  ASSERT_TRUE(FramesUntil(1.0, stuckInEnemy)) << "the shot never lodged in the sentry";

  // Once the lodged round takes effect the sentry reels (the round in its
  // head throws it back in its heavy impact), turns on the hero and fires
  // back.
  ASSERT_TRUE(FramesUntil(3.5, [&] { return enemy.life < lifeBefore; })) << "the hit never took effect";
  EXPECT_EQ(enemy.lastAttackerRow, HeroRow);
  EXPECT_TRUE(bloodSeen_) << "the hit sprayed no blood";
  bool reeled = enemy.stateCode == A_IMPACT_HD;
  auto firedBack = [&] {
    reeled = reeled || enemy.stateCode == A_IMPACT_HD;
    for (const Projectile& p : ProjectilePool)
      if (p.state != 0 && p.ownerRow == kEnemy) return true;
    return false;
  };
  EXPECT_TRUE(FramesUntil(6.0, firedBack)) << "the sentry never fired back";
  EXPECT_TRUE(reeled);
  EXPECT_EQ(enemy.targetRow, HeroRow);
  const int heroLifeBefore = hero.life;

  // More shots, one every half second, until it falls.
  for (int shot = 0; shot < 30 && !(enemy.flags & kPersoFlagDead); ++shot) {
    if (GetLoadedRounds(kColt) == 0) Frame({Control(ConfigSettings.reload)});
    Frame({Control(ConfigSettings.fire)});
    FramesUntil(0.5, [&] { return (enemy.flags & kPersoFlagDead) != 0; });
  }
  ASSERT_TRUE(enemy.flags & kPersoFlagDead) << "the sentry never died: life " << enemy.life;
  // Its rounds find the hero's whole body, not only his head: they lodge
  // in his body's faces (BODY, whose shield takes part of each hit).
  ASSERT_FALSE(heroHitFlags_.empty()) << "no round of the sentry lodged in the hero";
  const int bodyFlag = FindFlagIndexByName(PersoFlagDefs, "BODY");
  EXPECT_NE(std::find(heroHitFlags_.begin(), heroHitFlags_.end(), bodyFlag), heroHitFlags_.end());

  // Its body goes after its dead-body time and leaves its ammunition.
  ASSERT_TRUE(FramesUntil(12.0, [&] { return enemy.life == 0; })) << "the body was never removed";
  int dropped = -1;
  for (int n = 0; n < kPickupCount; ++n)
    if (PickupTable[n].state != kPickupFree && PickupTable[n].item == kColtAmmo) dropped = n;
  ASSERT_NE(dropped, -1) << "no ammunition was dropped";
  const int ammoBefore = GetInventoryQuantity(kColtAmmo);
  EXPECT_TRUE(FramesUntil(6.0, [&] { return PickupTable[dropped].state == kPickupTaken; }, {Control(ConfigSettings.forwardMove)}))
      << "the hero never took it: hero at " << hero.position.x << " " << hero.position.y << " " << hero.position.z
      << " state " << hero.stateCode << " life " << hero.life << " flags " << hero.flags << " fwd " << ConfigSettings.forwardMove << " pickup at " << PickupTable[dropped].position.x << " "
      << PickupTable[dropped].position.y << " " << PickupTable[dropped].position.z << " state "
      << PickupTable[dropped].state << " pickup zone " << PickupTable[dropped].zoneCode << " hero zone " << hero.zoneCode;
  EXPECT_GT(GetInventoryQuantity(kColtAmmo), ammoBefore);
  // By now the rounds lodged in him have taken effect.
  EXPECT_LT(hero.life, heroLifeBefore);
}

}  // namespace
