// The demo level played by its own scripts and the hero's keys, in one
// process on the fake platform: a new game in a copy of the demo game
// directory starts level 25, whose Main plays the level movie, loops the
// ambience, starts the sentry's script (which loads it onto its patrol) and
// locks the door to the last room. The sentry patrols while the ambience
// loops (the fake sound log); the hero turns and runs into its view, it
// turns on him and fires; he draws his colt, turns to it and shoots it dead.
// Its death has the script open the door with its sound; its body leaves
// what it carried, which the hero walks onto and takes; he walks down the
// corridor, through the doorway into the last room, and the script ends the
// game: the credits roll, and Escape after their fade-in fades to the main
// menu. Only the aim's pitch is set as the mouse
// look would, as the fight tests set it.
#include "characters/action_table.h"
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/traject_players.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "media/game/movie_task.h"
#include "frontend/credit_roll.h"
#include "frontend/credits.h"
#include "frontend/menus.h"
#include "frontend/tests/open_menu_panel.h"
#include "media/game/movie_task_state.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "platform/random.h"
#include "script/character_commands.h"
#include "script/script_services.h"
#include "script/script_slots.h"
#include "script/script_vm.h"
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
#include "shell/input/input_dispatch.h"
#include "weapons/object_actions.h"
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
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double kScriptedFrameSeconds = 1.0 / 60.0;
constexpr int kScriptedColt = 0;
constexpr int kScriptedColtAmmo = 1;
// About how far the hero turns in a frame with a turn key held.
constexpr float kTurnPerFrame = 0.032f;

class ScriptedDemo : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_SCRIPTED_GAME_DIR", "Datas/Level25.gtz", [] {
      MovieState.path.clear();
      platform::fake::ClearSoundCalls();
    });
    if (HasFatalFailure()) return;
    DestroyMenus();
    platform::SRand(36);
  }
  // One game frame, as the frame task runs it; false once the game has
  // handed over to the menus or the credits.
  bool Step(std::initializer_list<int> held = {}) {
    if (!OpenMenuPanel().empty() || Credits) return false;
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kScriptedFrameSeconds);
    GameFrameTask(&FrameTask);
    return true;
  }
  template <typename Until>
  bool StepUntil(double seconds, Until until, std::initializer_list<int> held = {}) {
    for (int i = 0; i < int(seconds / kScriptedFrameSeconds); ++i) {
      if (!Step(held)) return until();
      if (until()) return true;
    }
    return false;
  }
  static int Control(int32_t code) { return KeyCodeTable[code & 0xFFFF]; }
  // How far `to` lies to the left of `from` (both on the ground plane):
  // positive when the left turn key turns towards it.
  static float LeftOf(float fx, float fz, float tx, float tz) {
    return std::atan2(fx * tz - fz * tx, fx * tx + fz * tz);
  }
  // Turns the hero by the turn keys until the level line of his aim points
  // at `target`, within a few degrees. The aim is only his own once a turn
  // has played out, so each try holds a key for about the turn still
  // missing and looks again when he stands.
  bool TurnAimTo(const Perso& target, int tries) { return TurnAimTo(target.position, tries); }
  bool TurnAimTo(const Vec3& target, int tries) {
    for (int t = 0; t < tries; ++t) {
      if (!StepUntil(1.0, [] { return HeroPerso->stateCode == A_STAT; }) && HeroPerso->stateCode != A_STAT) return false;
      Step();
      const AimRecord& aim = HeroState.aimRecord;
      const float off = LeftOf(aim.aimPoint.x - aim.eyePoint.x, aim.aimPoint.z - aim.eyePoint.z,
                               target.x - aim.eyePoint.x, target.z - aim.eyePoint.z);
      if (std::fabs(off) < 0.03f) return true;
      const int key = Control(off > 0 ? ConfigSettings.leftTurn : ConfigSettings.rightTurn);
      for (int i = 0; i < std::max(1, int(std::lround(std::fabs(off) / kTurnPerFrame))); ++i)
        if (!Step({key})) return false;
    }
    return false;
  }
  // Walks the hero by the turn and forward keys to within `near` of
  // `target`, or until `until` holds.
  template <typename Until>
  bool WalkTo(const Vec3& target, double seconds, Until until, float near = 20.0f) {
    const Perso& hero = *HeroPerso;
    Vec3 last = hero.position;
    float fx = 0, fz = 0;  // the way he last moved
    for (int i = 0; i < int(seconds / kScriptedFrameSeconds); ++i) {
      if (until()) return true;
      const float tx = target.x - hero.position.x, tz = target.z - hero.position.z;
      if (std::hypot(tx, tz) < near) return until();
      // Until he has moved his way is unknown: straight on first.
      const float off = (fx == 0 && fz == 0) ? 0.0f : LeftOf(fx, fz, tx, tz);
      const int forward = Control(ConfigSettings.forwardMove);
      const bool ok = off > 0.15f    ? Step({forward, Control(ConfigSettings.leftTurn)})
                      : off < -0.15f ? Step({forward, Control(ConfigSettings.rightTurn)})
                                     : Step({forward});
      if (!ok) return until();
      const float mx = hero.position.x - last.x, mz = hero.position.z - last.z;
      if (std::hypot(mx, mz) > 0.5f) { fx = mx; fz = mz; }
      last = hero.position;
    }
    return until();
  }
  static bool Played(const std::string& part) {
    for (const std::string& call : platform::fake::SoundCallsStartingWith("Play "))
      if (call.find(part) != std::string::npos) return true;
    return false;
  }

};

TEST_F(ScriptedDemo, TheLevelIsPlayedByItsScripts) {
  EXPECT_EQ(GameVars[3], 1);  // the game values of a new level
  // Main's first run: the level movie, the ambience loop, the sentry.
  ASSERT_TRUE(StepUntil(1.0, [] { return !MovieState.path.empty(); })) << "no level movie";
  EXPECT_EQ(MovieState.path, ".\\Datas\\Videos\\Us.qev");
  // The movie stops every sound: the ambience starts after it.
  EXPECT_FALSE(Played("AMB_WIND_1.wav"));
  MoviePlaybackTask.Stop();  // the movie's end hands back to the game
  EXPECT_TRUE(StepUntil(0.5, [] { return Played("AMB_WIND_1.wav count=0"); }));
  const int sentry = FindPersoRowByName("sentry_01");
  ASSERT_GE(sentry, 1) << "Main did not load the sentry";
  EXPECT_NE(PersoTable[sentry].patrolTraject, -1);
  Perso& hero = *HeroPerso;
  Perso& enemy = PersoTable[sentry];
  // The sentry's shots would end the game before the script does.
  hero.flags |= kPersoFlagInvulnerable;

  // The sentry walks its patrol, the ambience playing, while the hero
  // turns a quarter to the left towards the corridor ...
  const Vec3 start = enemy.position;
  for (int i = 0; i < 48; ++i) ASSERT_TRUE(Step({Control(ConfigSettings.leftTurn)}));
  EXPECT_EQ(enemy.targetRow, -1) << "the sentry saw the hero before he moved";
  EXPECT_GT(std::hypot(enemy.position.x - start.x, enemy.position.z - start.z), 30.0f) << "the sentry did not patrol";
  // ... and runs, into its view: it turns on him and fires.
  auto sentryFires = [&] {
    for (const Projectile& p : ProjectilePool)
      if (p.state != 0 && p.ownerRow == sentry) return true;
    return false;
  };
  ASSERT_TRUE(StepUntil(1.5, [&] { return enemy.targetRow == HeroRow; }, {Control(ConfigSettings.forwardMove)}))
      << "the sentry never noticed the hero";
  // He runs on into the corridor as it fires.
  EXPECT_TRUE(StepUntil(3.0, sentryFires, {Control(ConfigSettings.forwardMove)})) << "the sentry never fired at the hero";
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(Step({Control(ConfigSettings.forwardMove)}));
  EXPECT_EQ(MenuRequestA, 0);

  // The hero draws his colt (weapon key 1) and loads what he carries.
  Step({KeyCodeTable[2 + kScriptedColt]});
  ASSERT_TRUE(StepUntil(1.0, [&] { return hero.currentWeapon == kScriptedColt; })) << "the colt was never drawn";
  ASSERT_TRUE(StepUntil(1.0, [&] { return hero.stateCode == A_STAT; }));
  AddToInventory(kScriptedColtAmmo, 24);
  Step({Control(ConfigSettings.reload)});
  // He turns by the turn keys until his aim, level, points at the sentry;
  // then the mouse look's aim pitch, the head already at it, takes him up
  // to its head (taken again as the right arm lifts the colt).
  ASSERT_TRUE(TurnAimTo(enemy, 8)) << "the hero never faced the sentry";
  for (int i = 0; i < 4; ++i) {
    const Vec3 from = HeroState.aimRecord.eyePoint;
    const Vec3 head{enemy.position.x, from.y - 40.0f, enemy.position.z};
    HeroAimPitch = hero.headPitch = -std::atan2(from.y - head.y, std::hypot(head.x - from.x, head.z - from.z));
    Step();
  }
  EXPECT_EQ(HeroState.aimRecord.hitKind, 2) << "the aim is not on the sentry: on " << HeroState.aimRecord.hitName;
  for (int shot = 0; shot < 40 && !(enemy.flags & kPersoFlagDead); ++shot) {
    if (GetLoadedRounds(kScriptedColt) == 0) Step({Control(ConfigSettings.reload)});
    Step({Control(ConfigSettings.fire)});
    StepUntil(0.5, [&] { return (enemy.flags & kPersoFlagDead) != 0; });
  }
  ASSERT_TRUE(enemy.flags & kPersoFlagDead) << "the sentry never died: life " << enemy.life;
  EXPECT_EQ(enemy.lastAttackerRow, HeroRow);
  // Its death: the script opens the door with its sound.
  EXPECT_TRUE(StepUntil(1.0, [] { return Played("OPENABLE_OUVDEBU_01_PORTE_01.wav count=1"); }))
      << "no door sound";
  const int door = FindObjActionByName("R2_DOR_R3");
  ASSERT_GE(door, 0);
  EXPECT_NE(ObjActionTable[door].state, kDoorClosed) << "the script's door did not open";

  // Its body goes after its time and leaves what it carried, falling to
  // the floor (the level's own pickups lie there from the start); the hero
  // walks onto it and takes it.
  ASSERT_TRUE(StepUntil(12.0, [&] { return PersoTable[sentry].life == 0; })) << "the body was never removed";
  int dropped = -1;
  for (int n = 0; n < kPickupCount; ++n)
    if (PickupTable[n].state == kPickupFalling) dropped = n;
  ASSERT_NE(dropped, -1) << "the sentry dropped nothing";
  const int item = PickupTable[dropped].item;
  const int carried = GetInventoryQuantity(item);
  ASSERT_TRUE(StepUntil(6.0, [&] { return PickupTable[dropped].state == kPickupLying; }))
      << PickupTable[dropped].state << " " << PickupTable[dropped].position.y << " item " << item;
  EXPECT_TRUE(WalkTo(PickupTable[dropped].position, 6.0, [&] { return PickupTable[dropped].state == kPickupTaken; }))
      << "the hero never took it";
  EXPECT_GT(GetInventoryQuantity(item), carried);

  // Down the corridor to the door. Nobody stood near it while the body
  // lay, so it has swung shut by itself; unlocked now, it opens to his use.
  const auto ended = [] { return Credits != nullptr; };
  const auto never = [] { return false; };
  // The doorway is narrow: he steps back onto the corridor's middle line
  // (the fight may have left him beside it) and faces the door along it
  // before he walks up, else he would run into its jamb.
  const Vec3 doorStep{-1135.0f, 0.0f, -2300.0f};
  WalkTo(Vec3{-1400.0f, 0.0f, -2300.0f}, 6.0, never, 30.0f);
  const Vec3 lineStart{-1480.0f, 0.0f, -2300.0f};
  ASSERT_TRUE(StepUntil(1.0, [] { return HeroPerso->stateCode == A_STAT; }));
  ASSERT_TRUE(TurnAimTo(lineStart, 8)) << "the hero never faced the corridor's middle";
  WalkTo(lineStart, 6.0, never, 10.0f);
  ASSERT_TRUE(StepUntil(1.0, [] { return HeroPerso->stateCode == A_STAT; }));
  ASSERT_TRUE(TurnAimTo(doorStep, 8)) << "the hero never faced the door";
  WalkTo(doorStep, 6.0, never, 15.0f);
  ASSERT_TRUE(StepUntil(1.0, [] { return HeroPerso->stateCode == A_STAT; }));
  // Use is the left mouse button in the settings of a new game.
  if (ObjActionTable[door].state == kDoorClosed) {
    MouseButtonState = 1;
    Step();
    MouseButtonState = 0;
  }
  ASSERT_TRUE(StepUntil(3.0, [&] { return ObjActionTable[door].state == kDoorOpen; }))
      << "the door never opened to the hero: state " << ObjActionTable[door].state << ", hero at " << hero.position.x
      << " " << hero.position.z;
  // Through the open doorway into the last room: the game ends and the
  // credits roll on their own task.
  WalkTo(Vec3{-850.0f, 0.0f, -2300.0f}, 6.0, ended);
  ASSERT_TRUE(StepUntil(2.0, ended)) << "the game did not end: hero at " << hero.position.x << " " << hero.position.z;
  EXPECT_FALSE(FrameTask.active);
  EXPECT_TRUE(CreditsTask.active);
  EXPECT_EQ(Credits->resetFlag, 1);
  EXPECT_FALSE(Credits->roll->elements.empty()) << "the demo's roll";
  // Escape held from the start is heeded once the two seconds of fading in
  // are over; two more seconds fade to black and the main menu opens.
  std::memset(KeyStateTable, 0, sizeof KeyStateTable);
  KeyStateTable[KeyCodeTable[1] & 0xFF] = 0x80;
  int frames = 0;
  for (; Credits && frames < 600; ++frames) {
    platform::fake::AdvanceTime(kScriptedFrameSeconds);
    CreditsFrame(&CreditsTask);
  }
  std::memset(KeyStateTable, 0, sizeof KeyStateTable);
  EXPECT_NEAR(frames * kScriptedFrameSeconds, 4.0, 0.1);
  EXPECT_FALSE(CreditsTask.active);
  EXPECT_EQ(OpenMenuPanel(), "main");
  EXPECT_TRUE(MenusRunning());
}

}  // namespace
