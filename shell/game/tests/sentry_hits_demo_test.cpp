// Shots at the sentry on the demo level, in one process on the fake
// platform, as a player fires them: the sentry stands to the hero's side,
// the mouse swings his aim across it (past the reach of his torso, so that
// his whole body turns with the aim), and he fires whenever the sight is on
// its body. Every such round hits it, from near and from mid-range. While
// he turns (and fires) the sight follows his colt's barrel, so the sight is
// also watched frame by frame: it stays level and where his body and torso
// point, never thrown off by the colt or by the turn and shot animations.
#include "characters/action_table.h"
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_moves.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "characters/perso_states.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/fake/fake_input.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "shell/config/config_settings.h"
#include "shell/config_file.h"
#include "shell/game/frame_task.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"
#include "weapons/hero_weapons.h"
#include "weapons/inventory.h"
#include "weapons/projectiles.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>

namespace {

constexpr double kSweepStep = 1.0 / 60.0;
constexpr int kSentryRow = 1;
// Life enough for every round of the test: it counts hits, not deaths.
constexpr int kSentryLife = 1000000;
// The mouse's sideways motion each frame of the swing toward the sentry's
// side (about two degrees a frame), and of the steering back onto it.
constexpr int kSwingMotion = -3;
constexpr int kSteerMotion = 1;
constexpr int kAimFrames = 400;
constexpr int kRoundsEach = 3;
// The middle of its body: its coat is 40 wide and 24 deep.
constexpr float kBodyMiddle = 14.0f;
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
// How far the sight may lie from level and from where the hero's body and
// torso point: a little more than one frame of the swing turns it.
constexpr float kSightSlack = 2.5f * kDegree;

class DemoSentryHits : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_GAME_DIR", "Datas/Gens.gtz");
    if (HasFatalFailure()) return;
    // Any stream does (the sentry's reactions draw from it); a fixed one
    // keeps a run repeatable.
    platform::SRand(13);
    HeroPerso->flags |= kPersoFlagInvulnerable;
    LoadPerso(kSentryRow, "sentry_01", "Sentry");
    // The colt drawn and loaded.
    Frame({KeyCodeTable[2 + kColt]});
    for (int i = 0; i < 60 && HeroPerso->currentWeapon != kColt; ++i) Frame();
    for (int i = 0; i < 60 && HeroPerso->stateCode != A_STAT; ++i) Frame();
    AddToInventory(kColtAmmo, 200);
    Frame({Control(ConfigSettings.reload)});
  }
  static int Control(int32_t code) { return KeyCodeTable[code & 0xFFFF]; }
  // One frame with the mouse moved `dx` and the given keys held; notes
  // where each of the hero's new rounds first strikes and how far the
  // sight strays.
  void Frame(std::initializer_list<int> held = {}, int dx = 0) {
    platform::fake::PushMouseMotion(dx, 0);
    DXDispatch(nullptr);
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kSweepStep);
    GameFrameTask(&FrameTask);
    for (int n = 0; n < kProjectileCount; ++n) {
      const Projectile& p = ProjectilePool[n];
      if (p.state != 0 && lastState_[n] == 0 && p.ownerRow == HeroRow) {
        flying_[n] = true;
        ++rounds_;
        if (HeroPerso->stateCode == A_LEFT || HeroPerso->stateCode == A_RIGHT) ++turning_;
      }
      lastState_[n] = p.state;
      if (flying_[n] && p.state != kProjectileFlying) {
        flying_[n] = false;
        if (p.hitKind == 2 && p.hitIndex == kSentryRow) ++hits_;
      }
    }
    NoteSight();
  }
  // The sight's pitch (the hero aims level) and its yaw against where his
  // body faces turned by his torso's aim.
  void NoteSight() {
    const AimRecord& aim = HeroState.aimRecord;
    const Vec3 sight{aim.aimPoint.x - aim.eyePoint.x, aim.aimPoint.y - aim.eyePoint.y,
                     aim.aimPoint.z - aim.eyePoint.z};
    const float length = std::sqrt(Vec3LengthSq(sight));
    if (length <= 0.0f) return;
    Quaternion body;
    FrameGetOrientation(&body, &HeroPerso->model.frame, WorldFrame());
    Quaternion aimed;
    QuatMultiply(&aimed, body, QuatFromAxisAngle(Vec3{0.0f, -1.0f, 0.0f}, HeroState.heroAim.torsoYaw));
    Vec3 ahead;
    QuatRotateVec3(&ahead, aimed, Vec3{0.0f, 0.0f, -1.0f});
    float yaw = std::atan2(sight.x, sight.z) - std::atan2(ahead.x, ahead.z);
    yaw = std::remainder(yaw, 2.0f * std::numbers::pi_v<float>);
    offLevel_ = std::max(offLevel_, std::fabs(std::asin(sight.y / length)));
    offAim_ = std::max(offAim_, std::fabs(yaw));
  }
  // The hero facing the room's far wall (-z) with his aim straight ahead,
  // the sentry standing `range` from him, `side` radians to his side. The
  // player swings the mouse toward it until the sight is on the middle of
  // its body, fires while it is there and steers the sight back onto it
  // when it drifts off, until kRoundsEach rounds have left.
  void FireAtTheSentry(float range, float side) {
    Perso& hero = *HeroPerso;
    Perso& sentry = PersoTable[kSentryRow];
    // (Recentring the aim turns the body to where the aim was.)
    RecenterHeroAim(1);
    TurnPerso(HeroRow, FacingAngle());
    const Vec3 at = hero.position;
    // The sentry's side is the room's +x (the corridor's side).
    PlacePerso(kSentryRow, Vec3{at.x + range * std::sin(side), 0.0f, at.z - range * std::cos(side)});
    sentry.life = kSentryLife;
    for (int i = 0; i < 30; ++i) Frame();
    rounds_ = hits_ = turning_ = 0;
    offLevel_ = offAim_ = 0.0f;
    bool found = false;
    for (int i = 0; i < kAimFrames && rounds_ < kRoundsEach; ++i) {
      const AimRecord& aim = HeroState.aimRecord;
      // On its body, not on the rim of it: within the middle of its width.
      const float fromMiddle = std::hypot(aim.aimPoint.x - sentry.position.x, aim.aimPoint.z - sentry.position.z);
      const bool onIt = aim.hitKind == 2 && aim.hitObject == kSentryRow && fromMiddle < kBodyMiddle;
      found = found || onIt;
      int dx = 0;
      if (!found) {
        dx = kSwingMotion;
      } else if (!onIt) {
        // Which way the sentry lies from the sight (the mouse's motion to
        // the left turns the aim toward +x from -z).
        const Vec3 sight{aim.aimPoint.x - aim.eyePoint.x, 0.0f, aim.aimPoint.z - aim.eyePoint.z};
        const Vec3 toIt{sentry.position.x - aim.eyePoint.x, 0.0f, sentry.position.z - aim.eyePoint.z};
        dx = sight.z * toIt.x - sight.x * toIt.z < 0.0f ? -kSteerMotion : kSteerMotion;
      }
      const bool fire = onIt && TestPersoStateSet1(&hero) == 0;
      Frame(fire ? std::initializer_list<int>{Control(ConfigSettings.fire)} : std::initializer_list<int>{}, dx);
    }
    for (int i = 0; i < 60; ++i) Frame();
  }
  // How far the hero's root bone faces from -z, toward +x.
  static float FacingAngle() {
    Vec3 facing;
    FrameRotateToWorld(&facing, &HeroPerso->model.nodes.front()->frame, Vec3{0.0f, 0.0f, -1.0f});
    return std::atan2(facing.x, -facing.z);
  }

  int lastState_[kProjectileCount] = {};
  bool flying_[kProjectileCount] = {};
  // Rounds fired, those that struck the sentry first, and those that left
  // while the hero turned.
  int rounds_ = 0, hits_ = 0, turning_ = 0;
  // The farthest the sight lay from level and from the body's aim.
  float offLevel_ = 0.0f, offAim_ = 0.0f;
};

TEST_F(DemoSentryHits, EveryRoundFiredWithTheSightOnItsBodyHitsItNearAndFromMidRange) {
  struct Place {
    float range, degrees;
  };
  // Near: beside him, behind his shoulder; mid-range: across the room.
  for (const Place& c : {Place{70.0f, 110.0f}, Place{260.0f, 80.0f}}) {
    SCOPED_TRACE(c.range);
    FireAtTheSentry(c.range, c.degrees * kDegree);
    ASSERT_EQ(rounds_, kRoundsEach) << "the sight never rested on the sentry";
    EXPECT_GE(turning_, 1) << "no round left while he turned";
    EXPECT_EQ(hits_, rounds_) << hits_ << " of " << rounds_ << " rounds hit";
    EXPECT_LT(offLevel_, kSightSlack) << "the sight tilted by " << offLevel_ / kDegree << " degrees";
    EXPECT_LT(offAim_, kSightSlack) << "the sight swung " << offAim_ / kDegree << " degrees off his aim";
  }
}

}  // namespace
