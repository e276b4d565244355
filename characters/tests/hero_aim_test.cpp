// The hero's mouse look and aim (targets, limits, modes by action and
// weapon, the limbs turned), the recentring, and the head turning of the
// characters toward their look target.
#include "characters/action_table.h"
#include "characters/hero_aim.h"
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_record.h"
#include "characters/tests/anim_rig.h"
#include "math/frame.h"
#include "math/tests/vec_expect.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "shell/input/input_dispatch.h"
#include "view/camera_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs the aim code a call at a time on a small rig and measures the result in globals, in the
// character row and in node orientations. Mouse deltas become yaw and pitch speeds; UpdateHeroAim
// adds these to the target angles, limits them and moves the current head and torso angles toward
// them; ApplyHeroAimRotations lays the current angles on the limbs. A test enters at one stage by
// writing that stage's inputs directly. The state is global, so the fixture resets it before and
// after each test. The enumerators are node indices into the rig, and the last one sizes it.
enum AimRigNode { kAimRoot, kAimTorso, kAimHead, kAimRightArm, kAimLeftArm, kAimNodeCount };

// Also drops the left arm pointer, so SetUp has to call this before it assigns that node, and
// TearDown calls it before the rig that owns the node is destroyed.
void ResetAimGlobals() {
  HeroYawSpeed = HeroPitchSpeed = 0.0f;
  HeroMouseSteers = 0;
  HeroAimYaw = HeroBodyYaw = HeroAimPitch = 0.0f;
  HeroState.heroAim = HeroAim{};
  HeroState.leftArmNode = nullptr;
  HeroLegBend[0] = HeroLegBend[1] = 0.0f;
}

// The hero on row 0 with a torso, head and both arms under the model.
class HeroAimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllPersoRows();
    rig_ = std::make_unique<AnimRig>(0, kAimNodeCount);
    HeroPerso = &PersoTable[0];
    HeroRow = 0;
    Perso& h = hero();
    h.bodyNodes[kBodyNodeTorso] = rig_->Node(kAimTorso);
    h.bodyNodes[kBodyNodeHead] = rig_->Node(kAimHead);
    h.bodyNodes[kBodyNodeRightArm] = rig_->Node(kAimRightArm);
    ResetAimGlobals();
    HeroState.leftArmNode = rig_->Node(kAimLeftArm);
    h.stateCode = A_STAT;
    LapTime = 1.0;  // the aim's easing reaches its targets at once
  }
  void TearDown() override {
    ResetAimGlobals();
    rig_.reset();
    ResetAllPersoRows();
    MouseDeltaX = MouseDeltaY = 0;
    GameOptionFlags = 0;
    ConfigSettings.mouseSensibility = 50;
    MainCameraIndex = kMainCameraIndex;
  }
  Perso& hero() { return PersoTable[0]; }
  // The signed angle of a node's turn about an axis, relative to the model.
  float TurnAbout(int node, const Vec3& axis) {
    Quaternion q;
    FrameGetOrientation(&q, rig_->Node(node), &hero().model.frame);
    // For a unit axis this is the sine of half the turn, and q.w is its cosine: a turn of 0.3
    // gives sin 0.15 and cos 0.15, so the result is 0.3. If the node is both pitched and yawed, s
    // and q.w share the same cosine factor, which cancels in atan2, so each angle can still be
    // read on its own. Passing the opposite axis flips the sign.
    const float s = q.x * axis.x + q.y * axis.y + q.z * axis.z;
    return 2.0f * std::atan2(s, q.w);
  }
  std::unique_ptr<AnimRig> rig_;
};

TEST_F(HeroAimTest, MouseLookScalesBySensitivityAndInverts) {
  struct Case {
    int dx, dy, sensitivity;
    uint32_t options;
    int camera;
    float yaw, pitch;
    int steers;
  };
  // Radians per mouse count at sensitivity 25; the factor grows in proportion, so 50 doubles it
  // and 100 makes it 4. The first case is 100 counts at 50: 100 * pi / 1024 * 2, about 0.614,
  // negative because a positive dx lowers the yaw. Option bit 0x20 flips the pitch alone.
  const float px = kPi / 1024.0f;
  const Case cases[] = {
      {100, 0, 50, 0, kMainCameraIndex, -100 * px * 2.0f, 0.0f, 0},
      {0, 40, 50, 0, kEyeCameraIndex, 0.0f, 40 * px * 2.0f, 1},
      {0, 40, 25, 0x20, kMainCameraIndex, 0.0f, -40 * px, 0},  // inverted
      {-64, -8, 100, 0x20, kFrameCameraIndex, 64 * px * 4.0f, 8 * px * 4.0f, 0},
  };
  for (const Case& c : cases) {
    MouseDeltaX = c.dx;
    MouseDeltaY = c.dy;
    ConfigSettings.mouseSensibility = c.sensitivity;
    GameOptionFlags = c.options;
    MainCameraIndex = c.camera;
    UpdateHeroMouseLook();
    EXPECT_NEAR(HeroYawSpeed, c.yaw, 1e-6f) << c.dx;
    EXPECT_NEAR(HeroPitchSpeed, c.pitch, 1e-6f) << c.dy;
    EXPECT_EQ(HeroMouseSteers, c.steers);
  }
}

// One frame of aim from a given state: the targets after the limits, the
// mode, the whole body's turn and the current head and torso yaw.
TEST_F(HeroAimTest, AimTargetsLimitsAndModes) {
  struct Case {
    const char* what;
    int weapon, steers, state, defaultWeapon;
    float actionTime, aimYaw, bodyYaw, aimPitch, yawSpeed, pitchSpeed;
    float expectAimYaw, expectBodyYaw, expectPitch, expectTurn, expectHeadPitch;
    int expectMode;
  };
  // When a yaw limit is hit, the whole step goes to the heading with its sign reversed, not just
  // the excess: 0.9 + 0.3 = 1.2 stops at 1.0, yet the hero turns by -0.3. Unarmed, the head
  // carries the yaw and the torso takes half: 1.2 + 0.3 stops at 1.3, giving 0.65. Pitch is simply
  // cut, as in 0.6 + 0.3 to 0.7. In the neutral cases the targets survive and only the current
  // head pitch goes to 0, so the aim can come back afterwards.
  const Case cases[] = {
      {"first-person camera turns the whole hero", 2, 1, A_STAT, 0, 0, 0, 0, 0, 0.3f, 0, 0, 0, 0, -0.3f, 0, 5},
      {"first person unarmed too", -1, 1, A_STAT, 0, 0, 0.4f, 0.2f, 0, -0.2f, 0, 0, 0, 0, 0.2f, 0, 1},
      {"torso stops at 1 radian", 2, 0, A_STAT, 0, 0, 0, 0.9f, 0, 0.3f, 0, 0, 1.0f, 0, -0.3f, 0, 5},
      {"torso stops at -1", 6, 0, A_STAT, 0, 0, 0, -0.9f, 0, -0.3f, 0, 0, -1.0f, 0, 0.3f, 0, 7},
      {"inside the torso limit", 2, 0, A_STAT, 0, 0, 0, 0.2f, 0, 0.3f, 0, 0, 0.5f, 0, 0, 0, 5},
      {"head stops at 1.3, torso half", -1, 0, A_STAT, 0, 0, 1.2f, 0.6f, 0, 0.3f, 0, 1.3f, 0.65f, 0, -0.3f, 0, 1},
      {"unarmed inside the head limit", -1, 0, A_STAT, 0, 0, 0, 0, 0, 0.2f, 0, 0.2f, 0.1f, 0, 0, 0, 1},
      {"armed pitch up to 0.7", 3, 0, A_STAT, 0, 0, 0, 0, 0.6f, 0, 0.3f, 0, 0, 0.7f, 0, 0.7f, 5},
      {"unarmed pitch up to 0.5", -1, 0, A_STAT, 0, 0, 0, 0, 0.4f, 0, 0.3f, 0, 0, 0.5f, 0, 0.5f, 1},
      {"pitch down to -1.25", 8, 0, A_STAT, 0, 0, 0, 0, -1.2f, 0, -0.3f, 0, 0, -1.25f, 0, -1.25f, 7},
      {"holster up to its frame: neutral, all limbs", 2, 0, A_RENGAINE, 0, 3, 0, 0.5f, 0.4f, 0, 0, 0, 0.5f, 0.4f, 0, 0, 7},
      {"holster after its frame: head and torso", 2, 0, A_RENGAINE, 0, 8, 0, 0.5f, 0.4f, 0, 0, 0, 0.5f, 0.4f, 0, 0.4f, 1},
      {"holster without a usable weapon", 2, 0, A_RENGAINE, -1, 3, 0, 0, 0.4f, 0, 0, 0, 0, 0.4f, 0, 0.4f, 7},
      {"draw before the hand frame: neutral", -1, 0, A_DEGAINE, 0, 0, 0.4f, 0.2f, 0.3f, 0, 0, 0.4f, 0.2f, 0.3f, 0, 0, 1},
      {"draw after the hand frame", -1, 0, A_DEGAINE, 0, 1, 0, 0, 0.3f, 0, 0, 0, 0, 0.3f, 0, 0.3f, 5},
      {"unknown weapon keeps the targets", 12, 0, A_STAT, 0, 0, 0.4f, 0.2f, 0.3f, 0.5f, 0.5f, 0.4f, 0.2f, 0.3f, 0, 0.3f, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Perso& h = hero();
    h.currentWeapon = c.weapon;
    h.defaultWeapon = c.defaultWeapon;
    h.stateCode = c.state;
    h.actionTime = c.actionTime;
    // The current angles and the mode persist between calls, so they are cleared to keep one case
    // from feeding the next.
    h.headPitch = h.headYaw = 0.0f;
    HeroState.heroAim = HeroAim{};
    HeroMouseSteers = c.steers;
    HeroAimYaw = c.aimYaw;
    HeroBodyYaw = c.bodyYaw;
    HeroAimPitch = c.aimPitch;
    HeroYawSpeed = c.yawSpeed;
    HeroPitchSpeed = c.pitchSpeed;
    // The heading is not reset between cases and keeps accumulating, so only its change is
    // compared.
    const float heading = h.heading;
    UpdateHeroAim();
    EXPECT_NEAR(HeroAimYaw, c.expectAimYaw, 1e-6f);
    EXPECT_NEAR(HeroBodyYaw, c.expectBodyYaw, 1e-6f);
    EXPECT_NEAR(HeroAimPitch, c.expectPitch, 1e-6f);
    EXPECT_NEAR(h.heading - heading, c.expectTurn, 1e-6f);
    EXPECT_NEAR(h.headPitch, c.expectHeadPitch, 1e-6f);
    EXPECT_EQ(HeroState.heroAim.mode, c.expectMode);
  }
}

// The speeds are non-zero and LapTime is 1, so any aiming would show in one call: the pitch target
// would leave 0.1 and the head pitch would leave 0.2 to follow it. Both must stand still in either
// reload state.
TEST_F(HeroAimTest, ReloadLeavesAimAndPoseAlone) {
  for (int state : {A_RELOAD, A_STARTRELOAD}) {
    hero().stateCode = state;
    hero().currentWeapon = 2;
    hero().headPitch = 0.2f;
    HeroState.heroAim.mode = kAimHeadTorso | kAimRightArm;
    HeroAimPitch = 0.1f;
    HeroPitchSpeed = 0.3f;
    HeroYawSpeed = 0.3f;
    UpdateHeroAim();
    EXPECT_FLOAT_EQ(HeroAimPitch, 0.1f);
    EXPECT_FLOAT_EQ(HeroBodyYaw, 0.0f);
    EXPECT_FLOAT_EQ(hero().headPitch, 0.2f);
    EXPECT_EQ(HeroState.heroAim.mode, kAimHeadTorso | kAimRightArm);
    for (int n : {kAimTorso, kAimHead, kAimRightArm, kAimLeftArm}) EXPECT_NEAR(TurnAbout(n, UnitX), 0.0f, 1e-6f);
  }
}

TEST_F(HeroAimTest, CurrentAnglesEaseAtSixteenTimesTheFrameTime) {
  LapTime = 0.025;  // 40 % of the way
  hero().currentWeapon = -1;
  HeroAimPitch = 0.5f;
  HeroAimYaw = 1.0f;
  // The share covered is 16 * 0.025 = 0.4. Head pitch goes to 0.4 * 0.5 = 0.2 and head yaw to 0.4
  // * 1.0. The torso aims at half the yaw, so it reaches 0.4 * 0.5 = 0.2.
  UpdateHeroAim();
  EXPECT_NEAR(hero().headPitch, 0.2f, 1e-6f);
  EXPECT_NEAR(hero().headYaw, 0.4f, 1e-6f);
  EXPECT_NEAR(HeroState.heroAim.torsoYaw, 0.2f, 1e-6f);
  // With the mouse steering and a weapon in the hand they snap.
  hero().currentWeapon = 1;
  HeroMouseSteers = 1;
  // LapTime is still 0.025, so easing would only bring the head pitch to 0.2 + 0.4 * 0.3 = 0.32.
  // The yaw lands on 0 because mouse steering clears the yaw target.
  UpdateHeroAim();
  EXPECT_FLOAT_EQ(hero().headPitch, 0.5f);
  EXPECT_FLOAT_EQ(hero().headYaw, 0.0f);
}

TEST_F(HeroAimTest, AimRotationsFollowTheModeAndWeapon) {
  struct Case {
    int weapon;
    float pitch;
    float leftArm;  // expected left-arm turn
  };
  // The left arm turns by the pitch plus an extra that depends on the weapon and takes the sign of
  // the pitch: weapon 4 adds 0.11 when the pitch is 0.2 but -0.07 when it is -0.2. Weapon 2 adds
  // nothing, and the right arm follows the pitch exactly.
  const Case cases[] = {{2, 0.2f, 0.2f},   {4, 0.2f, 0.31f},   {5, 0.2f, 0.32f},  {6, 0.2f, 0.33f},
                        {7, 0.2f, 0.33f},  {8, 0.2f, 0.32f},   {4, -0.2f, -0.27f}, {8, -0.2f, -0.28f}};
  for (const Case& c : cases) {
    // Nodes start each case unrotated, so the measured angles come from this one call and not from
    // turns left by the case before.
    for (int n = 0; n < kAimNodeCount; ++n) FrameSetOrientation(rig_->Node(n), &hero().model.frame, {0, 0, 0, 1});
    hero().currentWeapon = c.weapon;
    hero().headPitch = c.pitch;
    hero().headYaw = 0.3f;
    // The torso's turn is read from the 0.1 stored here, not from the head pitch, so it stays 0.1
    // even in the cases with a negative pitch.
    HeroState.heroAim = HeroAim{kAimHeadTorso | kAimLeftArm | kAimRightArm, 0.1f, 0.0f};
    ApplyHeroAimRotations();
    EXPECT_NEAR(TurnAbout(kAimLeftArm, UnitX), c.leftArm, 1e-5f) << c.weapon;
    EXPECT_NEAR(TurnAbout(kAimRightArm, UnitX), c.pitch, 1e-5f);
    EXPECT_NEAR(TurnAbout(kAimTorso, UnitX), 0.1f, 1e-5f);
  }
  // Head and torso only; the head is left alone while the weapon reloads.
  for (int n = 0; n < kAimNodeCount; ++n) FrameSetOrientation(rig_->Node(n), &hero().model.frame, {0, 0, 0, 1});
  hero().stateCode = A_ENDRELOAD;
  // The head still holds the yaw of 0.3 and pitch of -0.2 from the last case above, so a head or
  // right arm that stays at 0 was really skipped.
  HeroState.heroAim = HeroAim{kAimHeadTorso, 0.0f, 0.25f};
  ApplyHeroAimRotations();
  EXPECT_NEAR(TurnAbout(kAimHead, UnitY), 0.0f, 1e-6f);
  EXPECT_NEAR(TurnAbout(kAimTorso, NegUnitY), 0.25f, 1e-5f);
  EXPECT_NEAR(TurnAbout(kAimRightArm, UnitX), 0.0f, 1e-6f);
  hero().stateCode = A_STAT;
  // The nodes are not reset before this second call; the head was untouched by the first, so it
  // shows exactly one turn of 0.3.
  ApplyHeroAimRotations();
  EXPECT_NEAR(TurnAbout(kAimHead, NegUnitY), 0.3f, 1e-5f);
}

TEST_F(HeroAimTest, RecentringTwiceLeavesAQuarter) {
  HeroAimYaw = 0.8f;
  HeroBodyYaw = 0.4f;
  HeroAimPitch = 0.4f;
  hero().headYaw = 0.8f;
  HeroState.heroAim.torsoYaw = 0.4f;
  const float heading = hero().heading;
  // With 0 each call halves the offsets, so 0.8 becomes 0.4 and then 0.2. The heading takes what
  // the aim and body yaws lose, which keeps their sum plus the turn at 1.2; the current head yaw
  // shrinks too but is not counted in the turn.
  RecenterHeroAim(0);
  RecenterHeroAim(0);
  EXPECT_FLOAT_EQ(HeroAimYaw, 0.2f);
  EXPECT_FLOAT_EQ(HeroBodyYaw, 0.1f);
  EXPECT_FLOAT_EQ(HeroAimPitch, 0.1f);
  EXPECT_FLOAT_EQ(hero().headYaw, 0.2f);
  EXPECT_FLOAT_EQ(HeroState.heroAim.torsoYaw, 0.1f);
  // The heading took 0.6 then 0.3 of the 1.2 of offset.
  EXPECT_NEAR(hero().heading - heading, -0.9f, 1e-6f);
  // With 1 the yaws are cleared in one call, and the heading takes the remaining 0.2 + 0.1,
  // reaching -1.2 in total.
  RecenterHeroYaw(1);
  EXPECT_FLOAT_EQ(HeroAimYaw + HeroBodyYaw + hero().headYaw, 0.0f);
  EXPECT_FLOAT_EQ(HeroAimPitch, 0.1f);  // the pitches stay
  EXPECT_NEAR(hero().heading - heading, -1.2f, 1e-6f);
}

// Row 1 looks at row 2, seen in its perception at a given yaw.
TEST_F(HeroAimTest, HeadsTurnTowardTheLookTargetWithinSixtyDegrees) {
  AnimRig looker(1, 3);
  AnimRig other(2, 1);
  Perso& p = looker.perso();
  p.bodyNodes[kBodyNodeHead] = looker.Node(2);
  p.posture = 0;
  struct Case {
    int yawUnits, pitchUnits;
    float yaw, pitch;
  };
  const float unit = 2.0f * kPi / 4096.0f;
  // Measured pitches count from straight down: 1024 is level.
  const Case cases[] = {
      {300, 1024, 300 * unit, 0.0f},          {4096 - 300, 1124, -300 * unit, -100 * unit},
      {2048, 1024, -kPi / 3.0f, 0.0f},        {2047, 1024, kPi / 3.0f, 0.0f},  // straight behind: clamped, no wrap
      {900, 828, kPi / 3.0f, 196 * unit},     {0, 0, 0.0f, kPi / 3.0f},        // straight down: clamped
  };
  HeroControlEnabled = 1;
  for (const Case& c : cases) {
    p.perceptionCount = 1;
    // Yaw fills bits 12 to 23 and pitch the low 12, so 300 and 1024 pack to 300 * 4096 + 1024 =
    // 1229824.
    p.perception[0] = PerceptionEntry{100.0f, 2, 2, uint32_t((c.yawUnits & 0xFFF) << 12 | (c.pitchUnits & 0xFFF)), 1.0f};
    p.headPitch = p.headYaw = 0.0f;
    FrameSetOrientation(looker.Node(2), &p.model.frame, {0, 0, 0, 1});
    // The rate is 8 * LapTime. A rate of 4 must be capped at a full step, or the head would
    // overshoot its target.
    LapTime = 0.5;  // rate 4: at the target at once
    GereHeadPerso();
    EXPECT_NEAR(p.headYaw, c.yaw, 1e-5f) << c.yawUnits;
    EXPECT_NEAR(p.headPitch, c.pitch, 1e-5f) << c.pitchUnits;
  }
  // Without a target the head eases back toward rest; dead, it stays.
  p.perceptionCount = 0;
  LapTime = 0.05;  // rate 0.4
  const float before = p.headYaw;
  GereHeadPerso();
  EXPECT_NEAR(p.headYaw, before * 0.6f, 1e-5f);
  p.life = 1;
  GereHeadPerso();
  EXPECT_NEAR(p.headYaw, before * 0.6f, 1e-5f);
}

}  // namespace
