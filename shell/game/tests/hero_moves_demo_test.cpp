// The demo hero's moves as the Keys page offers them, in one process on the
// fake platform: every move control has the animation its move starts in
// each posture the demo gives him (empty-handed, the colt, the flamethrower),
// and holding Backward, Strafe left and Strafe right carries him back, to
// the left and to the right of the picture the chase camera shows, without
// turning him.
#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "math/frame.h"
#include "platform/fake/fake_platform.h"
#include "shell/config/config_settings.h"
#include "shell/config_file.h"
#include "shell/game/frame_task.h"
#include "shell/key_tables.h"
#include "view/camera_projection.h"
#include "view/camera_tables.h"
#include "weapons/hero_weapons.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr double kMoveStep = 1.0 / 60.0;
// Half a second of a held control: a run back or a strafe covers well over
// this much of the floor in it (and stays inside the first room).
constexpr int kHeldFrames = 30;
constexpr float kLeastMove = 25.0f;
constexpr float kLookAhead = 300.0f;

class DemoHeroMoves : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_GAME_DIR", "Datas/Gens.gtz");
    if (HasFatalFailure()) return;
    HeroPerso->flags |= kPersoFlagInvulnerable;
  }
  static int Control(int32_t code) { return KeyCodeTable[code & 0xFFFF]; }
  static void Frame(std::initializer_list<int> held = {}) {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kMoveStep);
    GameFrameTask(&FrameTask);
  }
};

TEST_F(DemoHeroMoves, EveryMoveControlHasItsAnimationInEveryPosture) {
  const Perso& hero = *HeroPerso;
  struct Move {
    const char* control;
    int action;
  };
  // The action each move control starts (a run back may play A_BACK
  // instead; this hero has the run).
  const Move moves[] = {{"forward", A_RUN},          {"backward", A_BACKRUN},
                        {"turn left", A_LEFT},       {"turn right", A_RIGHT},
                        {"strafe left", A_STRAFE_LEFT}, {"strafe right", A_STRAFE_RIGHT}};
  // Empty-handed, and with each weapon the demo gives him in the hand.
  for (int posture : {0, 2 * (kColt + 1), 2 * (kWeaponFlamethrower + 1)})
    for (const Move& m : moves)
      EXPECT_GE(hero.animHandles[posture][m.action], 0) << m.control << " in posture " << posture;
}

TEST_F(DemoHeroMoves, BackwardAndTheStrafesCarryTheHeroTheirWay) {
  Perso& hero = *HeroPerso;
  // The middle of the first room, room to move every way.
  const Vec3 middle{-1500.0f, 0.0f, -2300.0f};
  struct Case {
    const char* control;
    int32_t code;
    int action;
    float along;  // the share of the move along his facing: -1 straight back
    float screen; // the sign of the move across the picture
  };
  const Case cases[] = {{"backward", ConfigSettings.backwardMove, A_BACKRUN, -1.0f, 0.0f},
                        {"strafe left", ConfigSettings.leftStarfe, A_STRAFE_LEFT, 0.0f, -1.0f},
                        {"strafe right", ConfigSettings.rightStarfe, A_STRAFE_RIGHT, 0.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    PlacePerso(HeroRow, middle);
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_EQ(hero.stateCode, A_STAT);
    const Vec3 facing = DemoHeroFacing();
    const Vec3 from = hero.position;
    const int camera = MonitorTable[0].camera;
    bool played = false;
    for (int i = 0; i < kHeldFrames; ++i) {
      Frame({Control(c.code)});
      played = played || hero.stateCode == c.action;
    }
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(played) << "the move's animation never played";
    const Vec3 to = hero.position;
    const Vec3 moved{to.x - from.x, 0.0f, to.z - from.z};
    const float length = std::hypot(moved.x, moved.z);
    ASSERT_GT(length, kLeastMove) << "he did not move";
    EXPECT_NEAR((moved.x * facing.x + moved.z * facing.z) / length, c.along, 0.1f) << "he moved the wrong way";
    EXPECT_NEAR(std::hypot(DemoHeroFacing().x - facing.x, DemoHeroFacing().z - facing.z), 0.0f, 0.05f) << "he turned";
    if (c.screen != 0.0f) {
      // Through the camera that now shows him: the points ahead of where he
      // stood and of where he stands (his own places may lie beside the view).
      auto ahead = [&](const Vec3& p) { return Vec3{p.x + kLookAhead * facing.x, p.y, p.z + kLookAhead * facing.z}; };
      const Vec3 a = ProjectPointToScreen(camera, ahead(from)), b = ProjectPointToScreen(camera, ahead(to));
      ASSERT_GT(a.z, 0.0f);
      ASSERT_GT(b.z, 0.0f);
      EXPECT_GT((b.x - a.x) * c.screen, 20.0f) << "on the screen from x " << a.x << " to " << b.x;
    }
  }
}

}  // namespace
