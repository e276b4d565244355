// The hero input driven by held keys through the game actions: moving,
// turning, weapon choice, fire, reload, the action key with its close
// attack, and the camera offset of the close view.
#include "shell/game/hero_input.h"

#include "characters/action_table.h"
#include "characters/hero_aim_recenter.h"
#include "characters/perso.h"
#include "resources/scene/model_slots.h"
#include "characters/perso_moves.h"
#include "characters/perso_placement.h"
#include "characters/perso_services.h"
#include "hud/weapon_interface.h"
#include "hud/hud_services.h"
#include "math/angles.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/frame.h"
#include "platform/random.h"
#include "resources/level/weapon_defs.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "shell/game/tests/game_test_env.h"
#include "shell/input/game_actions.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"
#include "weapons/hero_use_action.h"
#include "weapons/inventory.h"
#include "weapons/sniper_control.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kPi = 3.1415927f;
// Key numbers of the default controls.
constexpr int kForward = 109, kBackward = 114, kTurnLeft = 111, kTurnRight = 112;
constexpr int kStrafeLeft = 30, kStrafeRight = 44, kFire = 42, kReload = 57;
constexpr int kUse = 18;  // bound by the tests
constexpr int kAmmoItem = 40;

class HeroInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameForTest();
    InitKeyTables();
    SelectKeyCodes(1);
    ResetInputState();
    SetDefaultConfig();
    ConfigSettings.action = kControlKeyboard | kUse;
    savedRegistry_ = InterfaceRegistryInstance;
    savedSlot_ = SniperControlSlot;
    InterfaceRegistryInstance = &registry_;
    SniperControlSlot = &slot_;
    registry_.Add(weapons_ = new WeaponInterface);
    ResetAllPersoRows();
    HeroPerso = ControlledPerso = &PersoTable[0];
    Hero().life = 100;
    ClearInventory();
    for (WeaponDef& w : WeaponDefTable) {
      w.magazineSize = 6;
      w.bulletsLoaded = 0;
      w.reloadItem = kAmmoItem;
    }
    RequestedWeapon = -1;
    HeroControlEnabled = 1;
    Difficulty = 0;
    LapTime = 0.05;
    HeroMoveRequested = 0;
    HeroUseFlag = 0;
    GameOptionFlags = 0;
  }
  void TearDown() override {
    registry_.Remove("WeaponInterface");
    InterfaceRegistryInstance = savedRegistry_;
    SniperControlSlot = savedSlot_;
    HeroPerso = ControlledPerso = nullptr;
    ResetAllPersoRows();
    ClearInventory();
    ResetInputState();
    InitKeyTables();
    StopGameTasks();
  }

  static Perso& Hero() { return PersoTable[0]; }
  static void Hold(std::initializer_list<int> keys) {
    for (int k : keys) KeyStateTable[KeyCodeTable[k] & 0xFF] = 0x80;
  }
  static void ReleaseAll() { std::memset(KeyStateTable, 0, sizeof(KeyStateTable)); }
  // One frame of input with exactly these keys held.
  static void Frame(std::initializer_list<int> keys) {
    ReleaseAll();
    Hold(keys);
    HeroInput();
  }
  static void GiveWeapon(int weapon) {
    AddToInventory(weapon, 1);
    InventoryTable[FindInventoryEntry(weapon)].kind = kInventoryWeapon;
  }
  // The hero's draw animation in a posture group (any slot will do: the
  // tests end the actions themselves).
  static void GiveDrawAnimation(int posture) { Hero().animHandles[posture][A_DEGAINE] = 0; }
  // The end of the running action, as the action step leaves it.
  static void EndAction() {
    Hero().stateCode = A_STAT;
    Hero().actionPriority = 0;
  }

  InterfaceRegistry registry_;
  SniperControlSlotRecord slot_;
  WeaponInterface* weapons_ = nullptr;  // owned by the registry
  InterfaceRegistry* savedRegistry_ = nullptr;
  SniperControlSlotRecord* savedSlot_ = nullptr;
};

TEST_F(HeroInputTest, DirectionCodesFollowTheirPrecedence) {
  struct Case {
    int f, b, l, r, code;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0}, {1, 0, 0, 0, 8}, {0, 1, 0, 0, 2}, {0, 0, 1, 0, 4}, {0, 0, 0, 1, 6},
      {1, 0, 1, 0, 7}, {1, 0, 0, 1, 9}, {0, 1, 1, 0, 1}, {0, 1, 0, 1, 3},
      {1, 1, 0, 0, 8},  // forward wins over backward
      {0, 0, 1, 1, 6},  // strafe right wins over strafe left
      {1, 1, 1, 1, 9}, {0, 1, 1, 1, 3},
      {1, 1, 1, 0, 1},  // backward with strafe left comes before forward
  };
  for (const Case& c : cases)
    EXPECT_EQ(HeroMoveCode(c.f, c.b, c.l, c.r), c.code) << c.f << c.b << c.l << c.r;
}

TEST_F(HeroInputTest, HeldMoveKeysStartTheirMovementAction) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int action;
    float blend;
    float strafeAngle;
  };
  const Case cases[] = {
      {"forward runs", {kForward}, A_RUN, 1.0f, 0.0f},
      {"backward runs back", {kBackward}, 3, 3.0f, 0.0f},
      {"strafe left", {kStrafeLeft}, A_STRAFE_LEFT, 2.0f, -kPi / 2.0f},
      {"strafe right", {kStrafeRight}, A_STRAFE_RIGHT, 2.0f, kPi / 2.0f},
      {"forward left", {kForward, kStrafeLeft}, A_STRAFE_LEFT, 2.0f, -kPi / 4.0f},
      {"forward right", {kForward, kStrafeRight}, A_STRAFE_RIGHT, 2.0f, kPi / 4.0f},
      {"backward left", {kBackward, kStrafeLeft}, A_STRAFE_LEFT, 2.0f, -3.0f * kPi / 4.0f},
      {"backward right", {kBackward, kStrafeRight}, A_STRAFE_RIGHT, 2.0f, 3.0f * kPi / 4.0f},
      {"forward and backward", {kForward, kBackward}, A_RUN, 1.0f, 0.0f},
      {"both strafes", {kStrafeLeft, kStrafeRight}, A_STRAFE_RIGHT, 2.0f, kPi / 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAllPersoRows();
    Hero().life = 100;
    Hero().strafeAngle = Hero().strafeSpeed = 0.0f;
    ReleaseAll();
    for (int k : c.keys) Hold({k});
    HeroInput();
    EXPECT_EQ(Hero().stateCode, c.action);
    EXPECT_FLOAT_EQ(Hero().actionBlend, c.blend);
    EXPECT_EQ(HeroMoveRequested, 1);
    if (c.action == A_STRAFE_LEFT || c.action == A_STRAFE_RIGHT) {
      EXPECT_FLOAT_EQ(Hero().strafeAngle, c.strafeAngle);
      EXPECT_FLOAT_EQ(Hero().strafeSpeed, 420.0f);
      EXPECT_TRUE(Hero().flags & kPersoFlagStrafeMove);
    }
  }
  ResetAllPersoRows();
  Hero().life = 100;
  Frame({});
  EXPECT_EQ(Hero().stateCode, A_STAT);
  EXPECT_EQ(HeroMoveRequested, 0);
}

TEST_F(HeroInputTest, RunUsesTheStartAnimationFromStandingWhenTheGroupHasOne) {
  // A 10-frame start animation loaded for A_STARTRUN (priority 5).
  AnimationSlot& start = AnimationSlotTable[5];
  start.length = 10.0f;
  start.actionPriority = 5;
  Hero().animHandles[0][33] = 5;  // A_STARTRUN
  Frame({kForward});
  EXPECT_EQ(Hero().stateCode, 33);
  // Held on, the start keeps playing: the run (priority 1) cannot cut it.
  Frame({kForward});
  EXPECT_EQ(Hero().stateCode, 33);
  // Once it has handed over to the run, the run goes on.
  EndAction();
  StartPersoAction(0, A_RUN, 3.0f);
  Frame({kForward});
  EXPECT_EQ(Hero().stateCode, A_RUN);
  start = AnimationSlot{};
}

TEST_F(HeroInputTest, MovesDoNotCutAHigherPriorityAction) {
  StartPersoAction(0, A_DEGAINE, 1.0f);
  Frame({kForward});
  EXPECT_EQ(Hero().stateCode, A_DEGAINE);
  Frame({kStrafeRight});
  EXPECT_EQ(Hero().stateCode, A_DEGAINE);
  EXPECT_EQ(HeroMoveRequested, 0);  // the strafe did not start
  EXPECT_EQ(SetPersoAction(0, A_WALK, 1.0f), 93);
}

TEST_F(HeroInputTest, TurnKeysTurnByFrameTimeOverTurnTimeAndLeftWins) {
  Hero().speedRot = 0.5f;
  Frame({kTurnLeft});
  EXPECT_NEAR(Hero().heading, -0.1f, 1e-6f);
  EXPECT_EQ(HeroTurnState, 1);
  EXPECT_EQ(HeroTurnState2, 1);
  Frame({kTurnLeft, kTurnRight});
  EXPECT_NEAR(Hero().heading, -0.2f, 1e-6f);
  Frame({kTurnRight});
  Frame({kTurnRight});
  Frame({kTurnRight});
  EXPECT_NEAR(Hero().heading, 0.1f, 1e-6f);
  // The heading word carries the yaw (0.1 rad = 65 units), the previous word
  // the yaw before.
  EXPECT_EQ((Hero().headingWord >> 12) & 0xFFF, 65);
  EXPECT_EQ((Hero().previousHeadingWord >> 12) & 0xFFF, 0);
  // The placement turned with the heading.
  Quaternion q;
  FrameGetOrientation(&q, &Hero().placement, WorldFrame());
  EXPECT_NEAR(2.0f * std::asin(q.y), 0.1f, 1e-5f);
}

TEST_F(HeroInputTest, TurnActionStartsOnlyWhenThePostureHasIt) {
  Frame({kTurnRight});
  EXPECT_EQ(Hero().stateCode, A_STAT);
  Hero().animHandles[0][5] = 7;  // A_RIGHT
  Frame({kTurnRight});
  EXPECT_EQ(Hero().stateCode, 5);
}

TEST_F(HeroInputTest, ControlsAreIdleWhileTheHudIsOpenScopedOrBusy) {
  registry_.open = 1;  // the HUD registry is open
  Frame({kForward});
  EXPECT_EQ(Hero().stateCode, A_STAT);
  registry_.open = 0;

  struct Scope : SniperControlBase {
    int answer = 0;
    SniperControlBase* GetThis() override { return this; }
    int OnKey(int) override { return 1; }
    int HandleInput() override { return answer; }
  } scope;
  slot_.control = &scope;
  Frame({kForward});
  EXPECT_EQ(Hero().stateCode, A_STAT);
  EXPECT_EQ(slot_.active, 0);
  scope.answer = 1;
  Frame({kForward});
  EXPECT_EQ(Hero().stateCode, A_RUN);
  EXPECT_EQ(slot_.active, 1);
  slot_.control = nullptr;

  for (int flag : {0x20, 0x40, 0x400000}) {
    EndAction();
    Hero().flags = flag;
    Frame({kForward});
    EXPECT_EQ(Hero().stateCode, A_STAT) << flag;
  }
}

TEST_F(HeroInputTest, SwitchingWeaponsHolstersThenDraws) {
  GiveWeapon(1);
  GiveWeapon(3);
  GiveDrawAnimation(8);
  weapons_->AddWeapon("", "", 3, 1.0f, 1.0f);  // the weapon row holds it
  Hero().currentWeapon = 1;
  Hero().posture = 4;
  Frame({5});  // key "4": weapon 3
  EXPECT_EQ(RequestedWeapon, 3);
  EXPECT_EQ(Hero().stateCode, A_RENGAINE);
  Frame({});  // still holstering: the request waits
  EXPECT_EQ(Hero().stateCode, A_RENGAINE);
  EXPECT_EQ(RequestedWeapon, 3);

  // The holster action ends: the hand is empty, the posture back to its low bit.
  Hero().currentWeapon = -1;
  Hero().posture &= 1;
  EndAction();
  Frame({});
  EXPECT_EQ(Hero().stateCode, A_DEGAINE);
  EXPECT_EQ(Hero().posture, 8);
  EXPECT_EQ(Hero().defaultWeapon, 3);
  EXPECT_FLOAT_EQ(HeroReactionTimer, 3.0f);
  EXPECT_EQ(RequestedWeapon, 3);

  // The draw puts the weapon in the hand; the request is then settled in the
  // weapon interface.
  Hero().currentWeapon = 3;
  EndAction();
  InventoryUsePending = 1;
  Frame({});
  EXPECT_EQ(RequestedWeapon, -1);
  EXPECT_EQ(weapons_->EquippedWeapon(), 3);
  EXPECT_EQ(InventoryUsePending, 0);
  EXPECT_EQ(Hero().stateCode, A_STAT);
}

TEST_F(HeroInputTest, ADrawEndsWithNothingDrawnWhenItsPostureHasNoDrawAnimation) {
  // Weapon 0 (key "1") leads to posture 2, which has a draw; weapon 7 (key
  // "8") to posture 16, which has none.
  GiveWeapon(0);
  GiveWeapon(7);
  GiveDrawAnimation(2);
  struct Case {
    int key, weapon;
    bool draws;
    int posture;
  };
  for (const Case& c : {Case{9, 7, false, 0}, Case{2, 0, true, 2}}) {
    SCOPED_TRACE(c.weapon);
    Hero().posture = 0;
    Hero().defaultWeapon = -1;
    RequestedWeapon = -1;
    EndAction();
    // The key held over frames, each ending what the frame started.
    for (int frame = 0; frame < 5 && Hero().stateCode != A_DEGAINE; ++frame) {
      Frame({c.key});
      if (!c.draws) EndAction();
    }
    EXPECT_EQ(Hero().stateCode == A_DEGAINE, c.draws);
    EXPECT_EQ(Hero().posture, c.posture);
    EXPECT_EQ(Hero().defaultWeapon, c.draws ? c.weapon : -1);
    EXPECT_EQ(RequestedWeapon, c.draws ? c.weapon : -1);
  }
}

TEST_F(HeroInputTest, KeyForTheWeaponInHandOnlySelectsIt) {
  GiveWeapon(2);
  weapons_->AddWeapon("", "", 2, 1.0f, 1.0f);
  Hero().currentWeapon = 2;
  InventoryUsePending = 1;
  Frame({4});  // key "3": weapon 2
  EXPECT_EQ(RequestedWeapon, -1);
  EXPECT_EQ(weapons_->EquippedWeapon(), 2);
  EXPECT_EQ(InventoryUsePending, 0);
  EXPECT_EQ(Hero().stateCode, A_STAT);
}

TEST_F(HeroInputTest, KeyForAWeaponNotCarriedDoesNothing) {
  Frame({7});  // weapon 5
  EXPECT_EQ(RequestedWeapon, -1);
  EXPECT_EQ(Hero().stateCode, A_STAT);
  EXPECT_EQ(WeaponKeyPressed(), 5);
  Frame({3, 9});  // the first key held counts
  EXPECT_EQ(WeaponKeyPressed(), 1);
}

TEST_F(HeroInputTest, FireDependsOnMagazineAmmunitionAndDifficulty) {
  struct Case {
    const char* name;
    int difficulty;
    int loaded;
    int magazine;
    int ammo;
    bool otherLoadedWeapon;
    bool fires;
    int loadedAfter;
    int requested;
  };
  const Case cases[] = {
      {"rounds loaded", 2, 3, 6, 0, false, true, 2, -1},
      {"no magazine at all", 2, 0, 0, 0, false, true, 0, -1},
      {"empty, easiest: reloads", 0, 0, 6, 10, false, false, 6, -1},
      {"empty, harder, ammunition left: waits", 2, 0, 6, 10, false, false, 0, -1},
      {"empty, no ammunition: next usable", 2, 0, 6, 0, true, false, 0, 6},
      {"empty, nothing usable: weapon 0", 3, 0, 6, 0, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAllPersoRows();
    ClearInventory();
    Hero().life = 100;
    Hero().currentWeapon = 1;
    Hero().defaultWeapon = 1;
    RequestedWeapon = -1;
    Difficulty = c.difficulty;
    GiveWeapon(1);
    WeaponDefTable[1].bulletsLoaded = c.loaded;
    WeaponDefTable[1].magazineSize = c.magazine;
    if (c.ammo) AddToInventory(kAmmoItem, c.ammo);
    WeaponDefTable[6].bulletsLoaded = c.otherLoadedWeapon ? 4 : 0;
    if (c.otherLoadedWeapon) GiveWeapon(6);
    Hero().shotWord = 7;
    Frame({kFire});
    EXPECT_EQ(Hero().upperAction, c.fires ? A_SHOOT : -1);
    EXPECT_EQ(Hero().shotWord, c.fires ? 0 : 7);
    EXPECT_EQ(WeaponDefTable[1].bulletsLoaded, c.loadedAfter);
    if (!c.fires && c.ammo && c.difficulty == 0) {
      EXPECT_EQ(GetInventoryQuantity(kAmmoItem), c.ammo - 6);
    }
    EXPECT_EQ(RequestedWeapon, c.requested);
  }
}

TEST_F(HeroInputTest, FireWaitsForTheRunningShotAndFullBodyActions) {
  GiveWeapon(1);
  Hero().currentWeapon = 1;
  WeaponDefTable[1].bulletsLoaded = 5;
  Frame({kFire});
  Frame({kFire});  // the shot of the first frame still runs
  EXPECT_EQ(WeaponDefTable[1].bulletsLoaded, 4);
  Hero().upperAction = -1;
  StartPersoAction(0, 137, 1.0f);  // a full-body action
  Frame({kFire});
  EXPECT_EQ(WeaponDefTable[1].bulletsLoaded, 4);
  Hero().currentWeapon = -1;  // nothing in hand
  EndAction();
  Frame({kFire});
  EXPECT_EQ(Hero().upperAction, -1);
}

TEST_F(HeroInputTest, ReloadIsInstantOnEasyDifficultiesAndAnimatedOnHardOnes) {
  struct Case {
    int difficulty;
    int loadedAfter;
    int action;
  };
  const Case cases[] = {{0, 6, A_STAT}, {1, 6, A_STAT}, {2, 2, A_STARTRELOAD}, {3, 2, A_STARTRELOAD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    ResetAllPersoRows();
    ClearInventory();
    Hero().currentWeapon = 1;
    GiveWeapon(1);
    AddToInventory(kAmmoItem, 10);
    WeaponDefTable[1].bulletsLoaded = 2;
    Difficulty = c.difficulty;
    Frame({kReload});
    EXPECT_EQ(WeaponDefTable[1].bulletsLoaded, c.loadedAfter);
    EXPECT_EQ(Hero().stateCode, c.action);
    EXPECT_FLOAT_EQ(Hero().actionBlend, c.action == A_STAT ? 0.0f : 1.0f);
  }
}

TEST_F(HeroInputTest, ReloadWithFullMagazineOrNoAmmunition) {
  Hero().currentWeapon = 1;
  GiveWeapon(1);
  GiveWeapon(3);
  AddToInventory(kAmmoItem, 10);
  WeaponDefTable[1].bulletsLoaded = 6;
  Difficulty = 2;
  Frame({kReload});
  EXPECT_EQ(Hero().stateCode, A_STAT);
  EXPECT_EQ(GetInventoryQuantity(kAmmoItem), 10);

  ClearInventory();
  GiveWeapon(1);
  GiveWeapon(3);
  WeaponDefTable[1].bulletsLoaded = 0;
  WeaponDefTable[3].bulletsLoaded = 2;
  Frame({kReload});
  EXPECT_EQ(Hero().stateCode, A_STAT);
  EXPECT_EQ(RequestedWeapon, 3);
}

TEST_F(HeroInputTest, ActionKeyRepulsesANearEnemyElseUses) {
  struct Case {
    const char* name;
    bool hostile;
    float distance;
    int posture;
    int flags;
    int action;
    bool repulses;
  };
  const Case cases[] = {
      {"near enemy", true, 100.0f, 0, 0, A_STAT, true},
      {"too far", true, 150.0f, 0, 0, A_STAT, false},
      {"not hostile", false, 100.0f, 0, 0, A_STAT, false},
      {"lying", true, 100.0f, 1, 0, A_STAT, false},
      {"dead", true, 100.0f, 0, kPersoFlagDead, A_STAT, false},
      {"laying down", true, 100.0f, 0, 0, 133, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAllPersoRows();
    Hero().life = 100;
    HeroUseFlag = 0;
    Perso& other = PersoTable[1];
    // HERO against DEAD are enemies, against SAIL friends.
    Hero().classId = kPersoClassHero;
    other.classId = c.hostile ? kPersoClassDead : kPersoClassSail;
    other.life = 100;
    other.posture = c.posture;
    other.flags = c.flags;
    other.stateCode = c.action;
    Hero().perceptionCount = 1;
    Hero().perception[0] = {c.distance, 1, 2};
    Frame({kUse});
    EXPECT_EQ(Hero().stateCode, c.repulses ? A_REPULSE : A_STAT);
    EXPECT_EQ(HeroUseFlag, c.repulses ? 0 : 1);
    if (!c.repulses) {
      EXPECT_FLOAT_EQ(HeroUseTimer, 0.5f);
    }
  }
}

TEST_F(HeroInputTest, ViewOffsetFollowsTheMoveKeysOnlyFromNeutral) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    Vec3 expected;
  };
  const Case cases[] = {
      {"forward", {kForward}, {0, -400, -250}},
      {"backward", {kBackward}, {0, -400, 250}},
      {"forward wins", {kForward, kBackward}, {0, -400, -250}},
      {"right", {kStrafeRight}, {250, -400, 0}},
      {"left", {kStrafeLeft}, {-250, -400, 0}},
      {"right wins", {kStrafeLeft, kStrafeRight}, {250, -400, 0}},
      {"diagonal", {kBackward, kStrafeLeft}, {-250, -400, 250}},
      {"no key", {}, {0, -400, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAllPersoRows();
    Hero().flags = 0x40;
    Hero().cameraModeValue = 5.0f;
    ReleaseAll();
    for (int k : c.keys) Hold({k});
    HeroInput();
    EXPECT_FLOAT_EQ(Hero().viewOffset.x, c.expected.x);
    EXPECT_FLOAT_EQ(Hero().viewOffset.y, c.expected.y);
    EXPECT_FLOAT_EQ(Hero().viewOffset.z, c.expected.z);
    EXPECT_EQ(Hero().stateCode, A_STAT);  // the close view stops the controls
  }
  // Away from neutral, or with the camera value at 4, nothing changes.
  ResetAllPersoRows();
  Hero().flags = 0x40;
  Hero().cameraModeValue = 5.0f;
  Hero().viewOffset = {250, -400, 0};
  Frame({kForward});
  EXPECT_FLOAT_EQ(Hero().viewOffset.x, 250.0f);
  EXPECT_FLOAT_EQ(Hero().viewOffset.z, 0.0f);
  Hero().viewOffset = {0, -400, 0};
  Hero().cameraModeValue = 4.0f;
  Frame({kForward});
  EXPECT_FLOAT_EQ(Hero().viewOffset.z, 0.0f);
}

TEST_F(HeroInputTest, StraightViewOffsetRecentersTheYaw) {
  Hero().flags = 0x40;
  Hero().cameraModeValue = 5.0f;
  HeroAimYaw = 0.2f;
  HeroBodyYaw = 0.1f;
  Frame({kStrafeRight});  // sideways: the yaw stays
  EXPECT_FLOAT_EQ(HeroAimYaw, 0.2f);
  Hero().viewOffset = {0, -400, 0};
  Frame({kForward});
  EXPECT_FLOAT_EQ(HeroAimYaw, 0.0f);
  EXPECT_FLOAT_EQ(HeroBodyYaw, 0.0f);
  EXPECT_NEAR(Hero().heading, -0.3f, 1e-6f);
}

// A flat floor whose top is at height 0 (y grows downward), the hero and a
// lying enemy standing just above it.
class CloseAttackTest : public HeroInputTest {
 protected:
  void SetUp() override {
    HeroInputTest::SetUp();
    level_.Add("sol_floor", {2000, 50, 2000}, {0, 50, 0}, 0x3);
    Perso& hero = Hero();
    hero.flags = kPersoFlagHasStickAttack;
    hero.finishingTarget = 1;
    hero.perceptionCount = 1;
    hero.perception[0] = {100.0f, 1, 2};
    PlacePerso(0, {0, -10, 0});
    PersoAttack& a = hero.attacks[0];
    a.selected = 1;
    a.group = 0;
    a.type = 2;
    a.animation = 83;
    a.minDistance = 10.0f;
    a.maxDistance = 150.0f;
    a.reach = 40.0f;
    hero.attackCount = 1;
    hero.currentAttack = -1;
    hero.attackTimer = 9.0f;
    Perso& victim = PersoTable[1];
    victim.life = 100;
    victim.posture = 1;
    victim.reactionWord = 5;
    PlacePerso(1, {60, -10, 80});
    MonitorTable[0].camera = 0;
    platform::SRand(1);
  }
  void Build() { level_.Build(); }
  CollisionLevel level_;
};

TEST_F(CloseAttackTest, LyingEnemyInRangeIsFinished) {
  Build();
  Frame({kUse});
  Perso& hero = Hero();
  EXPECT_EQ(hero.stateCode, 83);
  EXPECT_EQ(hero.flags & 0x404000, 0x404000);
  EXPECT_EQ(HeroControlEnabled, 0);
  EXPECT_EQ(hero.currentAttack, 0);
  EXPECT_FLOAT_EQ(hero.attackTimer, 0.0f);
  EXPECT_TRUE(PersoTable[1].flags & kPersoFlagLying);
  EXPECT_EQ(PersoTable[1].reactionWord, 0);
  // The hero stands the attack's reach from the victim.
  const float dx = PersoTable[1].position.x - hero.position.x;
  const float dz = PersoTable[1].position.z - hero.position.z;
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 40.0f, 1e-3f);
  // The heading comes from the yaw towards the victim.
  EXPECT_NEAR(hero.heading, static_cast<float>(LastYaw) * 2.0f * kPi / 4096.0f, 1e-5f);
  // The close view is shown, above the victim, within the drawn distances.
  EXPECT_EQ(MonitorTable[0].camera, kFrameCameraIndex);
  EXPECT_EQ(PreviousCameraIndex, 0);
  EXPECT_FLOAT_EQ(CameraTable[kFrameCameraIndex].fieldOfView, 75.0f);
  Vec3 cam, shown;
  FrameGetPosition(&cam, &CloseAttackCamera, WorldFrame());
  FrameGetPosition(&shown, &CameraTable[kFrameCameraIndex].view.viewFrame, WorldFrame());
  EXPECT_NEAR(shown.x, cam.x, 1e-3f);
  EXPECT_NEAR(shown.z, cam.z, 1e-3f);
  EXPECT_LT(cam.y, PersoTable[1].position.y);
  const Vec3 d{cam.x - PersoTable[1].position.x, cam.y - PersoTable[1].position.y, cam.z - PersoTable[1].position.z};
  EXPECT_LE(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 420.0f);
}

TEST_F(CloseAttackTest, EachConditionCanPreventTheAttack) {
  struct Case {
    const char* name;
    void (*spoil)(CollisionLevel&);
  };
  const Case cases[] = {
      {"victim standing", [](CollisionLevel&) { PersoTable[1].posture = 0; }},
      {"victim not in a standing action", [](CollisionLevel&) { PersoTable[1].stateCode = 1; }},
      {"victim dead", [](CollisionLevel&) { PersoTable[1].flags |= kPersoFlagDead; }},
      {"victim not seen", [](CollisionLevel&) { PersoTable[0].perception[0].kind = 1; }},
      {"out of the attack's range", [](CollisionLevel&) { PersoTable[0].attacks[0].maxDistance = 50.0f; }},
      {"no stick attack", [](CollisionLevel&) { PersoTable[0].flags = 0; }},
      {"already holding", [](CollisionLevel&) { PersoTable[0].flags |= kPersoFlagStickHold; }},
      {"busy with a higher action", [](CollisionLevel&) { StartPersoAction(0, 137, 1.0f); }},
      {"heights differ", [](CollisionLevel&) { PlacePerso(1, {60, -40, 80}); }},
      {"a wall between", [](CollisionLevel& l) { l.Add("mur_wall", {5, 100, 200}, {30, -100, 40}, 0x3); }},
      {"a gap in the floor", [](CollisionLevel&) { PersoTable[0].position.y = -300; PersoTable[1].position.y = -300; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.spoil(level_);
    Build();
    const int before = Hero().stateCode;
    Frame({kUse});
    EXPECT_EQ(Hero().stateCode, before);
    EXPECT_EQ(HeroControlEnabled, 1);
    EXPECT_EQ(Hero().flags & kPersoFlagInvulnerable, 0);
    EXPECT_EQ(MonitorTable[0].camera, 0);
  }
}

TEST_F(CloseAttackTest, CameraRetriesWhileItsViewIsBlocked) {
  // Four draws per try: a free view takes the first candidate; with the
  // hero shut in a box every try fails and the hundredth candidate stays.
  auto drawsUsed = [](uint32_t seed) {
    platform::SRand(seed);
    PlaceCloseAttackCamera(PersoTable[1].position);
    const uint32_t after = platform::RandState();
    platform::SRand(seed);
    for (int n = 0; n <= 1000; ++n, platform::Rand())
      if (platform::RandState() == after) return n;
    return -1;
  };
  level_.Add("box_hero", {5, 5, 5}, {0, -10, 0}, 0x3);
  Build();
  EXPECT_EQ(drawsUsed(7), 400);
  EXPECT_EQ(MonitorTable[0].camera, kFrameCameraIndex);
  PlacePerso(0, {500, -10, 500});  // out of the box
  EXPECT_EQ(drawsUsed(7), 4);
}

TEST_F(CloseAttackTest, ReachIsSampledAlongThePath) {
  Build();
  EXPECT_EQ(CanReachForCloseAttack(0, 1), 1);
  EXPECT_EQ(CanReachForCloseAttack(0, 0), 1);
  EXPECT_EQ(CanReachForCloseAttack(0, 64), 0);
}

}  // namespace
