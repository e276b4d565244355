// Short presses in the demo game, on the fake platform, as a player's taps
// and a touchpad's clicks come: each key or button pressed and let go of
// between two frames. The game frame presents its picture (the frame's end
// for the input) before it plays the hero's input, and the hero still sees
// every tap: the weapon key draws the colt, the reload key loads it, the
// fire key and the mouse's fire button each fire a round.
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_states.h"
#include "platform/fake/fake_input.h"
#include "platform/fake/fake_platform.h"
#include "shell/config/config_settings.h"
#include "shell/game/frame_task.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"
#include "weapons/hero_weapons.h"
#include "weapons/inventory.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>


namespace {

constexpr double kTapStep = 1.0 / 30.0;
constexpr int kFireUse = 2;  // the mouse button use that fires

class DemoTaps : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_GAME_DIR", "Datas/Gens.gtz");
    if (HasFatalFailure()) return;
    HeroPerso->flags |= kPersoFlagInvulnerable;
  }
  // One frame as the game window runs it: the input read, then the game
  // frame.
  static void Step() {
    DXDispatch(nullptr);
    platform::fake::AdvanceTime(kTapStep);
    GameFrameTask(&FrameTask);
  }
  static bool StepUntil(double seconds, const std::function<bool()>& until) {
    for (int i = 0; i < int(seconds / kTapStep); ++i) {
      Step();
      if (until()) return true;
    }
    return false;
  }
  static void TapKey(int32_t control) {
    const uint8_t code = uint8_t(KeyCodeTable[control & 0xFFFF] & 0xFF);
    platform::fake::PushKey(code, true);
    platform::fake::PushKey(code, false);
  }
  static int FireButton() {
    const ConfigSettingsRecord& c = ConfigSettings;
    return c.mouseLeft == kFireUse ? 0 : c.mouseRight == kFireUse ? 1 : c.mouseCenter == kFireUse ? 2 : -1;
  }
};

TEST_F(DemoTaps, TheHeroSeesEveryTapOfAKeyOrButton) {
  Perso& hero = *HeroPerso;
  ASSERT_TRUE(StepUntil(2.0, [&] { return hero.stateCode == A_STAT; }));
  ASSERT_EQ(hero.currentWeapon, -1);
  AddToInventory(kColtAmmo, 24);

  // The colt's key (weapon keys are the digits from 1).
  const uint8_t coltKey = uint8_t(KeyCodeTable[2 + kColt] & 0xFF);
  platform::fake::PushKey(coltKey, true);
  platform::fake::PushKey(coltKey, false);
  EXPECT_TRUE(StepUntil(1.0, [&] { return hero.currentWeapon == kColt; })) << "the tapped weapon key was lost";
  ASSERT_TRUE(StepUntil(1.0, [&] { return hero.stateCode == A_STAT; }));
  TapKey(ConfigSettings.reload);
  EXPECT_TRUE(StepUntil(2.0, [&] { return hero.stateCode == A_STAT && GetLoadedRounds(kColt) > 0; }))
      << "the tapped reload key was lost";

  int rounds = GetLoadedRounds(kColt);
  ASSERT_GT(rounds, 0);
  TapKey(ConfigSettings.fire);
  EXPECT_TRUE(StepUntil(1.0, [&] { return GetLoadedRounds(kColt) < rounds; })) << "the tapped fire key was lost";
  // A press while the shot still plays is no new shot: wait for its end.
  ASSERT_TRUE(StepUntil(1.0, [&] { return hero.stateCode == A_STAT && TestPersoStateSet1(&hero) == 0; }));

  const int button = FireButton();
  ASSERT_GE(button, 0) << "no mouse button fires";
  rounds = GetLoadedRounds(kColt);
  ASSERT_GT(rounds, 0);
  platform::fake::SetMouseButton(button, true);
  platform::fake::SetMouseButton(button, false);
  EXPECT_TRUE(StepUntil(1.0, [&] { return GetLoadedRounds(kColt) < rounds; })) << "the click of the fire button was lost";
}

}  // namespace
