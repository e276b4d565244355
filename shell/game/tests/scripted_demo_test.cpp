// The demo level played by its own scripts, in one process on the fake
// platform: a new game in a copy of the demo game directory starts level
// 25, whose Main plays the level movie, loops the ambience, starts the
// sentry's script (which loads it onto its patrol) and locks the door to
// the last room. The sentry
// patrols while the ambience loops (the fake sound log); once it is dead the
// script opens the door with its sound, its body leaves what it carried for
// the hero to take, and when the hero stands in the last room the script
// ends the level and the menus take over. The hero shoots the sentry with
// his colt as the fight test has him do.
#include "characters/action_table.h"
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/traject_players.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "media/game/movie_task.h"
#include "frontend/menus.h"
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
#include "weapons/pickups.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double kScriptedFrameSeconds = 1.0 / 60.0;
constexpr int kColt = 0;
constexpr int kColtAmmo = 1;

class ScriptedDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* game = std::getenv("KVX_SCRIPTED_GAME_DIR");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(fs::exists(fs::path(game) / "Datas" / "Level25.gtz")) << "the demo game directory is not built";
    char buf[4096];
    previous_ = getcwd(buf, sizeof buf) ? buf : ".";
    dir_ = fs::temp_directory_path() / ("kvx_scripted_demo_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::copy(game, dir_, fs::copy_options::recursive);
    fs::remove(dir_ / "Config.ini");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    setenv("KVX_FAKE_LOCK_DIR", dir_.c_str(), 1);
    platform::fake::Use();
    platform::fake::Reset();
    platform::fake::SetAutoStep(0);
    platform::fake::SetTime(100.0);
    ClockInit();
    ResetTaskLoopForTests();
    ResetFrameStateForTests();
    GameStartup(nullptr);
    started_ = true;
    MoviePlaybackTask.Stop();
    MovieState.path.clear();
    platform::fake::ClearSoundCalls();
    StartNewGame();
    ASSERT_NE(HeroPerso, nullptr);
    DestroyMenus();
    platform::SRand(36);
  }
  void TearDown() override {
    if (started_) GameShutdown(nullptr);
    unsetenv("KVX_FAKE_LOCK_DIR");
    FrameTask.Stop();
    MoviePlaybackTask.Stop();
    ResetTaskLoopForTests();
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    if (!previous_.empty()) {
      EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // One game frame, as the frame task runs it; false once the game has
  // handed over to the menus.
  bool Step(std::initializer_list<int> held = {}) {
    if (MenuTreeArgument != -1) return false;
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kScriptedFrameSeconds);
    GameFrameTask(&FrameTask);
    return true;
  }
  template <typename Until>
  bool StepUntil(double seconds, Until until) {
    for (int i = 0; i < int(seconds / kScriptedFrameSeconds); ++i) {
      if (!Step()) return until();
      if (until()) return true;
    }
    return false;
  }
  static bool Played(const std::string& part) {
    for (const std::string& call : platform::fake::SoundCallsStartingWith("Play "))
      if (call.find(part) != std::string::npos) return true;
    return false;
  }

  fs::path dir_;
  std::string previous_;
  bool started_ = false;
};

TEST_F(ScriptedDemo, TheLevelIsPlayedByItsScripts) {
  EXPECT_EQ(GameVars[3], 1);  // the game values of a new level
  // Main's first run: the level movie, the ambience loop, the sentry.
  ASSERT_TRUE(StepUntil(1.0, [] { return !MovieState.path.empty(); })) << "no level movie";
  EXPECT_EQ(MovieState.path, ".\\Datas\\Videos\\Us.qev");
  MoviePlaybackTask.Stop();  // the movie's end hands back to the game
  const int sentry = FindPersoRowByName("sentry_01");
  ASSERT_GE(sentry, 1) << "Main did not load the sentry";
  EXPECT_TRUE(Played("AMB_WIND_1.wav count=0"));
  EXPECT_NE(PersoTable[sentry].patrolTraject, -1);

  // The sentry walks its patrol while the hero stands in the last room's
  // doorway, out of its sight, and the ambience keeps playing.
  PersoTable[HeroRow].flags |= kPersoFlagInvulnerable;
  PlacePerso(HeroRow, Vec3{-1200.0f, 0.0f, -2300.0f});
  const Vec3 start = PersoTable[sentry].position;
  for (int i = 0; i < 180; ++i) ASSERT_TRUE(Step());
  const Vec3 now = PersoTable[sentry].position;
  EXPECT_GT(std::hypot(now.x - start.x, now.z - start.z), 50.0f) << "the sentry did not patrol";
  EXPECT_EQ(MenuRequestA, 0);

  // The hero comes back and shoots it, as the fight test does: the sentry
  // stands ahead of him with its back turned, off its patrol.
  Perso& hero = *HeroPerso;
  Perso& enemy = PersoTable[sentry];
  ClearPersoTraject(sentry);
  PlacePerso(HeroRow, Vec3{-1542.0f, 0.0f, -2303.0f});
  const Vec3 at = hero.position;
  PlacePerso(sentry, Vec3{at.x, 0.0f, at.z - 150.0f});
  enemy.targetRow = -1;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Step());
  Step({KeyCodeTable[2 + kColt]});
  ASSERT_TRUE(StepUntil(1.0, [&] { return hero.currentWeapon == kColt; })) << "the colt was never drawn";
  ASSERT_TRUE(StepUntil(1.0, [&] { return hero.stateCode == A_STAT; }));
  const Vec3 gun = HeroState.aimRecord.eyePoint;
  PlacePerso(sentry, Vec3{gun.x, 0.0f, at.z - 150.0f});
  Step();
  AddToInventory(kColtAmmo, 24);
  Step({KeyCodeTable[ConfigSettings.reload & 0xFFFF]});
  // The mouse look's aim pitch up at the sentry's head, the head already at
  // it; the right arm follows the pitch and lifts the colt, so the pitch is
  // taken again from where the colt then is.
  const Vec3 head{gun.x, gun.y - 40.0f, at.z - 150.0f};
  for (int i = 0; i < 3; ++i) {
    const Vec3 from = HeroState.aimRecord.eyePoint;
    HeroAimPitch = hero.headPitch = -std::atan2(from.y - head.y, std::fabs(from.z - head.z));
    Step();
  }
  for (int shot = 0; shot < 40 && !(enemy.flags & kPersoFlagDead); ++shot) {
    if (GetLoadedRounds(kColt) == 0) Step({KeyCodeTable[ConfigSettings.reload & 0xFFFF]});
    Step({KeyCodeTable[ConfigSettings.fire & 0xFFFF]});
    StepUntil(0.5, [&] { return (enemy.flags & kPersoFlagDead) != 0; });
  }
  ASSERT_TRUE(enemy.flags & kPersoFlagDead) << "the sentry never died: life " << enemy.life;
  EXPECT_EQ(enemy.lastAttackerRow, HeroRow);
  // Its death: the script opens the door with its sound.
  EXPECT_TRUE(StepUntil(1.0, [] { return Played("OPENABLE_OUVDEBU_01_PORTE_01.wav count=1"); }))
      << "no door sound";

  // Its body goes after its time and leaves what it carried, which the hero
  // takes by standing on it.
  ASSERT_TRUE(StepUntil(12.0, [&] { return PersoTable[sentry].life == 0; })) << "the body was never removed";
  int dropped = -1;
  for (int n = 0; n < kPickupCount; ++n)
    if (PickupTable[n].state != kPickupFree) dropped = n;
  ASSERT_NE(dropped, -1) << "the sentry dropped nothing";
  const int item = PickupTable[dropped].item;
  const int carried = GetInventoryQuantity(item);
  ASSERT_TRUE(StepUntil(6.0, [&] { return PickupTable[dropped].state == kPickupLying; }))
      << PickupTable[dropped].state << " " << PickupTable[dropped].position.y << " item " << item;
  PlacePerso(HeroRow, PickupTable[dropped].position);
  EXPECT_TRUE(StepUntil(3.0, [&] { return PickupTable[dropped].state == kPickupTaken; })) << "the hero never took it";
  EXPECT_GT(GetInventoryQuantity(item), carried);

  // The hero in the last room: the level ends and the menus take over.
  PlacePerso(HeroRow, Vec3{-850.0f, 0.0f, -2300.0f});
  EXPECT_TRUE(StepUntil(2.0, [] { return MenuTreeArgument == kMenuRequestA; })) << "the level did not end";
}

}  // namespace
