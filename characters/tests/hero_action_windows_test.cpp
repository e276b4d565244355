// The hero's action windows: a released walk ends, a jump skips its middle,
// rounds arrive evenly over a reload, the flamethrower fires on the 50 ms
// beat, and the same voice line never comes twice in a row.
#include "characters/hero_action_windows.h"

#include "characters/action_table.h"
#include "characters/perso_actions.h"
#include "characters/perso_moves.h"
#include "characters/perso_record.h"
#include "characters/perso_services.h"
#include "characters/tests/anim_rig.h"
#include "resources/level/item_defs.h"
#include "resources/level/weapon_defs.h"
#include "shell/frame_state.h"
#include "weapons/inventory.h"
#include "weapons/projectiles.h"

#include <gtest/gtest.h>

namespace {

// Steps the hero's per-frame handlers with hand-set times and flags instead of a running clock,
// then checks the state they change. SetUp binds five actions to the rig on row 0, and Play puts
// one of them at a chosen time before a handler call. The hero pointers, weapon and item tables
// and projectile pool are globals that outlive a test, so TearDown and the test bodies clear
// entries behind them.
class HeroWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllPersoRows();
    HeroRow = 0;
    HeroPerso = ControlledPerso = &rig.perso();
    int slot = 920;
    for (int a : {A_WALK, A_ENDWALK_L, A_JUMP, A_RELOAD, A_SHOOT}) rig.Bind(0, a, slot++, 24.0f);
    HeroMoveRequested = 0;
  }
  void TearDown() override {
    HeroPerso = ControlledPerso = nullptr;
    HeroMoveRequested = 0;
  }
  void Play(int action, float t) {
    StartPersoAction(0, action, 0.0f);
    // The reload is started by its own lead-in; the window only needs the
    // action in place.
    rig.perso().stateCode = action;
    rig.perso().actionLength = 24.0f;
    rig.perso().actionTime = t;
  }
  AnimRig rig{0, 2};
};

TEST_F(HeroWindowsTest, ReleasedWalkEndsInItsWindowAndAJumpSkipsItsMiddle) {
  struct Case {
    float t;
    int moving;
    int after;
  };
  // Of these only 18.5 with no move requested ends the walk: 17.5 and 19.5 bracket the window from
  // both sides, and a requested move at 18.5 keeps A_WALK.
  for (const Case& c : {Case{18.5f, 0, A_ENDWALK_L}, Case{18.5f, 1, A_WALK}, Case{17.5f, 0, A_WALK},
                        Case{19.5f, 0, A_WALK}}) {
    Play(A_WALK, c.t);
    HeroMoveRequested = c.moving;
    GereHeroActionWindows();
    EXPECT_EQ(rig.perso().stateCode, c.after) << c.t << " moving " << c.moving;
  }
  Play(A_JUMP, 7.5f);
  GereHeroActionWindows();
  EXPECT_EQ(rig.perso().actionTime, 9.0f);
  Play(A_JUMP, 6.5f);
  GereHeroActionWindows();
  EXPECT_EQ(rig.perso().actionTime, 6.5f);
}

TEST_F(HeroWindowsTest, ReloadSpreadsRoundsEvenlyAndAnEmptyMagazineTakesNone) {
  ItemDefTable[40].kind = kItemReload;
  ItemDefTable[1].kind = kItemWeapon;
  AddToInventory(1, 1);
  AddToInventory(40, 50);
  WeaponDef& w = WeaponDefTable[1];
  w.magazineSize = 6;
  w.bulletsLoaded = 2;
  w.reloadItem = 40;
  rig.perso().currentWeapon = 1;
  Play(A_RELOAD, 0.0f);
  ASSERT_EQ(rig.perso().stateCode, A_RELOAD);
  ASSERT_EQ(rig.perso().actionLength, 24.0f);
  std::vector<float> arrivals;
  // Four rounds are missing (6 - 2) and land 4 apart, starting at 8. Steps of 0.5 are exact in
  // binary, so the arrival times can be compared for equality.
  for (float t = 0.0f; t <= 24.0f; t += 0.5f) {
    rig.perso().actionTime = t;
    const int before = w.bulletsLoaded;
    GereHeroActionWindows();
    if (w.bulletsLoaded != before) arrivals.push_back(t);
  }
  EXPECT_EQ(arrivals, (std::vector<float>{8.0f, 12.0f, 16.0f, 20.0f}));
  EXPECT_EQ(w.bulletsLoaded, 6);
  // Time 12 was an arrival above and 50 of the reload item were stocked, so the zero magazine size
  // is what keeps the count at 0.
  w.magazineSize = 0;
  w.bulletsLoaded = 0;
  rig.perso().actionTime = 12.0f;
  GereHeroActionWindows();
  EXPECT_EQ(w.bulletsLoaded, 0);
  ClearInventory();
  ItemDefTable[40].kind = ItemDefTable[1].kind = -1;
  w.reloadItem = kDefaultReloadItem;
}

TEST_F(HeroWindowsTest, FlamethrowerFiresOnEveryFiftyMillisecondBeat) {
  Frame muzzle;
  WeaponDef& w = WeaponDefTable[7];
  w.fireFrame = &muzzle;
  w.bullet = 2;
  ResetProjectilePool();
  rig.perso().currentWeapon = 7;
  rig.perso().upperAction = A_SHOOT;
  rig.perso().upperTime = 1.0f;
  int fired = 0;
  for (int frame = 0; frame < 6; ++frame) {
    IntervalFlags[kEvery50Ms] = frame % 2;
    GereHeroOrientedAction();
    // Recounted from zero each frame because shots stay in the pool: the counts run 0, 1, 1, 2, 2,
    // 3, and summing them would give 9.
    fired = 0;
    for (const Projectile& p : ProjectilePool) fired += p.state != 0;
  }
  EXPECT_EQ(fired, 3);
  IntervalFlags[kEvery50Ms] = 0;
  ReleaseAllProjectiles();
  // The muzzle frame is a local, so the global weapon entry must drop its pointer before the test
  // returns.
  w.fireFrame = nullptr;
  w.bullet = -1;
}

TEST_F(HeroWindowsTest, NeverTheSameLineTwiceInARow) {
  int previous = -1;
  for (int i = 0; i < 200; ++i) {
    rig.perso().speechActive = 0;
    const int before = LastHeroLineId;
    SayRandomHeroLine(4, 0);
    if (LastHeroLineId != before) {
      EXPECT_NE(LastHeroLineId, previous);
      previous = LastHeroLineId;
    }
  }
  // The variable leaves -1 only when a call changes LastHeroLineId, so this fails if none of the
  // 200 calls did.
  EXPECT_NE(previous, -1);
}

}  // namespace
