// A second game of the demo level in one run, in one process on the fake
// platform: the first game ends (the hero killed by the sentry, his death
// camera circling him, or simply with the sentry fighting him) and is left
// for the main menu, and the next new game starts from the level's own data
// as the first one did. The hero stands at the start and walks, the main
// camera behind him settles where it settled in the first game, and nothing
// of the death camera or its slow motion is left; the voiced subtitle is
// drawn at the bottom centre; the sentry starts where its script places it,
// with neither the target nor the attacker of the first game's fight.
#include "characters/perso.h"
#include "characters/traject_players.h"
#include "frontend/menus.h"
#include "frontend/option_handlers.h"
#include "frontend/tests/open_menu_panel.h"
#include "hud/text_manager.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "media/game/movie_task_state.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "script/level_script_data.h"
#include "shell/config/config_settings.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_keys.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_dispatch_state.h"
#include "shell/key_tables.h"
#include "shell/screen_size.h"
#include "view/camera_tables.h"
#include "view/monitors.h"
#include "view/slow_motion_camera.h"
#include "weapons/damage.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

// Names of this file only (the test program compiles files together).
namespace second_game_demo {

constexpr double kSecondGameStep = 1.0 / 60.0;
// Both games start from the same draws: what differs between them is what
// the first game left behind.
constexpr uint32_t kNewGameSeed = 7;
constexpr int kEscapeKey = 1;
constexpr uint32_t kVoicedSubtitle = 1700102;
// The chase camera closes 4 x LapTime of its way each frame (a fifteenth at
// 60 frames a second): after 5 s it stands where it settles.
constexpr int kSettleFrames = 300;
// The death camera circling the dead hero, his body at rest.
constexpr int kDeadFrames = 600;
// Where the sentry's script places it.
constexpr Vec3 kSentryStart{-1340.0f, 0.0f, -2300.0f};

Vec3 Forward(Frame* frame) {
  Quaternion q;
  FrameGetOrientation(&q, frame, WorldFrame());
  Vec3 forward;
  QuatRotateVec3(&forward, q, Vec3{0.0f, 0.0f, 1.0f});
  return forward;
}

float Distance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

void ExpectNear(const Vec3& got, const Vec3& want, float tolerance, const char* what) {
  EXPECT_LE(Distance(got, want), tolerance) << what << " at (" << got.x << ", " << got.y << ", " << got.z
                                            << "), not (" << want.x << ", " << want.y << ", " << want.z << ")";
}

// What a game shows once its camera has settled, the hero left standing.
struct SettledView {
  int camera = -1;
  Vec3 cameraAt, cameraForward, heroEyes;
};

// Where a subtitle's rows are drawn.
struct RowsExtent {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class SecondGame : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_SCRIPTED_GAME_DIR", "Datas/Level25.gtz", [] {
      MovieState.path.clear();
      platform::SRand(kNewGameSeed);
    });
    if (HasFatalFailure()) return;
    DestroyMenus();
    // As in a fresh run of the program: no skippable wait of an earlier
    // test's game left to take Escape.
    KeyWaitPending = 0;
  }
  // One game frame with the given keyboard codes held.
  void Step(std::initializer_list<int> held = {}) {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kSecondGameStep);
    GameFrameTask(&FrameTask);
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }
  // The game left as a player leaves it: Escape opens the in-game menu, its
  // leave dialog's "yes" goes back to the main menu, and the main menu's
  // "New game" starts the next game (from the same draws as the first).
  void LeaveForANewGame() {
    FirstMenuBuild = 0;
    LastKeyCode = KeyCodeTable[kEscapeKey];
    CurrentKeyNumber = kEscapeKey;
    GameKeyDown();
    Step();
    ASSERT_EQ(OpenMenuPanel(), "in-game");
    MenuQuitInGame(nullptr, 0);
    DestroyMenus();
    platform::SRand(kNewGameSeed);
    StartNewGame();
  }
  // The key a control of the settings is bound to.
  static int Control(int32_t code) { return KeyCodeTable[code & 0xFFFF]; }
  SettledView Settle() {
    Steps(kSettleFrames);
    SettledView v;
    v.camera = MonitorTable[0].camera;
    Frame* frame = &CameraTable[v.camera].view.viewFrame;
    v.cameraAt = WorldPositionOf(frame);
    v.cameraForward = Forward(frame);
    v.heroEyes = WorldPositionOf(HeroPerso->bodyNodes[kBodyNodeEye]);
    return v;
  }
  // How far the hero walks while forward is held for a second.
  float Walk() {
    const Vec3 from = HeroPerso->position;
    for (int i = 0; i < 60; ++i) Step({Control(ConfigSettings.forwardMove)});
    const Vec3 to = HeroPerso->position;
    return std::hypot(to.x - from.x, to.z - from.z);
  }
  static int SubtitleSlot() {
    for (int i = 0; i < TextManager::kSlotCount; ++i)
      if (TextManagerInstance.slot(i).id == kVoicedSubtitle) return i;
    return -1;
  }
  // The frames until the voiced subtitle is drawn; where its rows are.
  RowsExtent SubtitleDrawn() {
    RowsExtent rows;
    for (int i = 0; i < 120; ++i) {
      Step();
      const int slot = SubtitleSlot();
      if (slot < 0 || !TextManagerInstance.slot(slot).placementNoted) continue;
      TextManagerInstance.slot(slot).box.PlacedRowsExtent(&rows.left, &rows.top, &rows.right, &rows.bottom);
      return rows;
    }
    ADD_FAILURE() << "the voiced subtitle was never drawn";
    return rows;
  }
  static int SentryRow() {
    for (int row = 1; row < kPersoCount; ++row)
      if (IsPersoAlive(&PersoTable[row]) && std::string(PersoTable[row].instanceName) == "sentry_01") return row;
    return -1;
  }
  // The frames until the sentry's script has loaded and placed it.
  int SentryLoaded() {
    for (int i = 0; i < 120 && SentryRow() < 0; ++i) Step();
    return SentryRow();
  }
};

// The hero killed: the death camera (camera 10) flies and then circles his
// body, in slow motion at first. Left for the main menu, the next game
// stands him up at the start with the level's main camera behind him and
// gives him back to the player: he walks as far as in the first game, and
// the camera settles where it did then (not behind his head on the floor,
// looking up at the ceiling).
TEST_F(SecondGame, TheHeroKilledStandsInTheNextGameBehindTheLevelsMainCamera) {
  const SettledView first = Settle();
  ASSERT_EQ(first.camera, kMainCameraIndex);
  const float firstWalk = Walk();
  EXPECT_GT(firstWalk, 100.0f);

  DamageCharacter(HeroRow, HeroPerso->life);
  Steps(kDeadFrames);
  ASSERT_EQ(SlowMotionCameraActive, 1);
  ASSERT_EQ(MonitorTable[0].camera, kSlowMotionCameraIndex);
  ASSERT_TRUE(HeroPerso->flags & kPersoFlagLying) << "he never came to rest";
  LeaveForANewGame();
  if (HasFatalFailure()) return;

  // Nothing of the death camera is left: the level's main camera on the
  // main monitor, the game at full speed, the hero the player's.
  EXPECT_EQ(SlowMotionCameraActive, 0);
  EXPECT_EQ(SlowMotionLevel, 0);
  EXPECT_EQ(GamePaused, 0);
  EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
  EXPECT_EQ(MainCameraIndex, kMainCameraIndex);
  EXPECT_EQ(HeroControlEnabled, 1);
  EXPECT_EQ(SlowMotionCamera.playerSlot, -1);
  for (const TrajectoryPlayer& player : TrajectoryPlayers) EXPECT_EQ(player.active, 0);

  const SettledView second = Settle();
  EXPECT_EQ(second.camera, kMainCameraIndex);
  ExpectNear(second.heroEyes, first.heroEyes, 1.0f, "the hero's eyes");
  ExpectNear(second.cameraAt, first.cameraAt, 1.0f, "the main camera");
  ExpectNear(second.cameraForward, first.cameraForward, 0.01f, "the main camera's forward direction");
  EXPECT_NEAR(Walk(), firstWalk, 1.0f);
}

// The voiced subtitle that greets the player is drawn centred one line
// above the bottom of the screen in the first game, and again in the next:
// its slot, freed when the first game was left, places its rows again
// rather than drawing them at the top left corner, cut in half.
TEST_F(SecondGame, TheVoicedSubtitleOfTheNextGameIsDrawnAtTheBottomCentre) {
  const RowsExtent first = SubtitleDrawn();
  EXPECT_EQ((first.left + first.right) / 2, ScreenWidth / 2);
  EXPECT_GE(first.left, 0);
  EXPECT_GT(first.top, ScreenHeight * 4 / 5);
  EXPECT_LT(first.bottom, ScreenHeight);
  Steps(kSettleFrames);
  LeaveForANewGame();
  if (HasFatalFailure()) return;

  const RowsExtent second = SubtitleDrawn();
  EXPECT_EQ(second.left, first.left);
  EXPECT_EQ(second.top, first.top);
  EXPECT_EQ(second.right, first.right);
  EXPECT_EQ(second.bottom, first.bottom);
}

// The sentry fights the hero in the first game: it takes him as its target
// and its rounds hit him. In the next game the sentry its script loads into
// the same row starts where the script places it, with no target, and the
// hero with no attacker: neither takes over the first game's fight, and the
// sentry moves as it moved in the first game.
TEST_F(SecondGame, TheSentryOfTheNextGameStartsFromItsScript) {
  const int sentry = SentryLoaded();
  ASSERT_GE(sentry, 1) << "the sentry's script did not load it";
  ExpectNear(PersoTable[sentry].position, kSentryStart, 0.5f, "the first game's sentry");
  EXPECT_EQ(PersoTable[sentry].targetRow, -1);
  Steps(kSettleFrames);
  const Vec3 firstAfterSettling = PersoTable[sentry].position;
  ASSERT_EQ(PersoTable[sentry].targetRow, HeroRow) << "the sentry never took the hero as its target";
  ASSERT_EQ(HeroPerso->lastAttackerRow, sentry) << "the sentry never hit the hero";
  LeaveForANewGame();
  if (HasFatalFailure()) return;

  EXPECT_EQ(HeroPerso->lastAttackerRow, -1);
  ASSERT_EQ(SentryLoaded(), sentry);
  const Perso& next = PersoTable[sentry];
  ExpectNear(next.position, kSentryStart, 0.5f, "the next game's sentry");
  EXPECT_EQ(next.targetRow, -1);
  EXPECT_EQ(next.lastAttackerRow, -1);
  Steps(kSettleFrames);
  ExpectNear(next.position, firstAfterSettling, 1.0f, "the next game's sentry after 5 s");
}

}  // namespace second_game_demo
