// The hero's aim: the mouse's motion becomes aim targets, the current head
// and torso angles ease toward them, and the limbs the weapon in the hand
// needs are turned on top of the animated pose. Past the torso or head
// limit the whole hero turns instead, so the player can keep dragging.
#include "characters/hero_aim.h"

#include "characters/action_table.h"
#include "characters/hero_action_windows.h"
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_moves.h"
#include "math/angles.h"
#include "math/frame.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "shell/input/game_actions.h"
#include "shell/input/input_dispatch.h"
#include "view/camera_tables.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr float kMousePixelAngle = std::numbers::pi_v<float> / 1024.0f;
constexpr uint32_t kOptionInvertMouse = 0x20;
constexpr int kFirstPersonCamera = 0;  // the mouse's yaw turns the whole hero

constexpr float kPitchMin = -1.25f;
constexpr float kPitchMaxArmed = 0.7f;
constexpr float kPitchMaxUnarmed = 0.5f;
constexpr float kTorsoYawLimit = 1.0f;
constexpr float kHeadYawLimit = 1.3f;
constexpr float kAimRate = 16.0f;

constexpr int kAimUnarmed = kAimHeadTorso;
constexpr int kAimOneHanded = kAimHeadTorso | kAimRightArm;
constexpr int kAimTwoHanded = kAimHeadTorso | kAimLeftArm | kAimRightArm;

bool WeaponInHand(int weapon) { return weapon >= 0 && weapon <= 8; }
bool Reloading(int state) { return state == A_RELOAD || state == A_STARTRELOAD; }

// Past the limit the offset stays at it and the whole hero turns by the
// rest of the mouse's motion.
float StepYawOffset(float value, float limit) {
  value += HeroYawSpeed;
  if (value < -limit) {
    TurnPersoLeftBy(HeroRow, 0, HeroYawSpeed);
    return -limit;
  }
  if (value > limit) {
    TurnPersoRightBy(HeroRow, 0, HeroYawSpeed);
    return limit;
  }
  return value;
}

void StepTargets(const Perso& hero) {
  if (WeaponInHand(hero.currentWeapon)) {
    HeroAimPitch = std::clamp(HeroAimPitch + HeroPitchSpeed, kPitchMin, kPitchMaxArmed);
    HeroAimYaw = 0.0f;
    if (HeroMouseSteers == 0)
      HeroBodyYaw = StepYawOffset(HeroBodyYaw, kTorsoYawLimit);
    else
      TurnHeroWithMouse();
  } else if (hero.currentWeapon == -1) {
    HeroAimPitch = std::clamp(HeroAimPitch + HeroPitchSpeed, kPitchMin, kPitchMaxUnarmed);
    if (HeroMouseSteers == 0) {
      HeroAimYaw = StepYawOffset(HeroAimYaw, kHeadYawLimit);
      HeroBodyYaw = HeroAimYaw * 0.5f;
    } else {
      TurnHeroWithMouse();
    }
  }
}

// The aim mode of the current action; while the weapon goes to the hand or
// back, the aim eases to neutral (the four targets zeroed) up to its frame.
int AimModeFor(const Perso& hero, float targets[4]) {
  const int posture = std::clamp(hero.posture, 0, kPostureGroupCount - 1);
  if (hero.stateCode == A_DEGAINE) {
    if (!WeaponInHand(hero.defaultWeapon)) return kAimTwoHanded;
    if (hero.actionTime > DrawFrameTable[posture]) return kAimOneHanded;
    std::fill(targets, targets + 4, 0.0f);
    return kAimUnarmed;
  }
  if (hero.stateCode == A_RENGAINE) {
    if (!WeaponInHand(hero.defaultWeapon)) return kAimTwoHanded;
    if (hero.actionTime > HolsterFrameTable[posture]) return kAimUnarmed;
    std::fill(targets, targets + 4, 0.0f);
    return kAimTwoHanded;
  }
  if (hero.currentWeapon == -1) return kAimUnarmed;
  if (hero.currentWeapon >= 0 && hero.currentWeapon <= 3) return kAimOneHanded;
  return kAimTwoHanded;
}

// Heavy weapons lift the left arm further than the head's pitch.
float LeftArmPitch(float a, int weapon) {
  if (weapon < 4 || weapon > 8) return a;
  if (a < 0.0f) return a * (weapon == 8 ? 1.4f : 1.35f);
  if (weapon == 4) return a * 1.55f;
  if (weapon == 5 || weapon == 8) return a * 1.6f;
  return a * 1.65f;
}

void TurnInModel(Frame* node, Perso& hero, const Vec3& axis, float angle) {
  if (node == nullptr) return;
  FrameRotate(node, &hero.model.frame, QuatFromAxisAngle(axis, angle));
}

}  // namespace

void UpdateHeroMouseLook() {
  HeroYawSpeed = -float(MouseDeltaX) * kMousePixelAngle;
  HeroPitchSpeed = float(MouseDeltaY) * kMousePixelAngle;
  if (IsActionPressed(kActionHeadUp)) HeroPitchSpeed -= float(LapTime);
  if (IsActionPressed(kActionHeadDown)) HeroPitchSpeed += float(LapTime);
  if (GameOptionFlags & kOptionInvertMouse) HeroPitchSpeed = -HeroPitchSpeed;
  const float scale = float(ConfigSettings.mouseSensibility) * 0.01f * 4.0f;
  HeroYawSpeed *= scale;
  HeroPitchSpeed *= scale;
  HeroMouseSteers = MainCameraIndex == kFirstPersonCamera ? 1 : 0;
}

void TurnHeroWithMouse() {
  HeroBodyYaw = HeroAimYaw = 0.0f;
  TurnPersoByAngle(HeroRow, 0, HeroYawSpeed);
}

void UpdateHeroAim() {
  if (HeroPerso == nullptr) return;
  Perso& hero = *HeroPerso;
  const float rate = float(kAimRate * LapTime);
  if (Reloading(hero.stateCode)) return;
  HeroAim& aim = HeroState.heroAim;
  aim.mode = 0;
  StepTargets(hero);
  // Pitch, head yaw, torso pitch, torso yaw.
  float targets[4] = {HeroAimPitch, HeroAimYaw, 0.0f, HeroBodyYaw};
  const int mode = AimModeFor(hero, targets);
  float* current[4] = {&hero.headPitch, &hero.headYaw, &aim.torsoPitch, &aim.torsoYaw};
  const bool snap = HeroMouseSteers == 1 && hero.currentWeapon != -1;
  for (int i = 0; i < 4; ++i) *current[i] = snap ? targets[i] : LerpClamped(*current[i], targets[i], rate);
  aim.mode = mode;
  ApplyHeroAimRotations();
}

void ApplyHeroAimRotations() {
  if (HeroPerso == nullptr) return;
  Perso& hero = *HeroPerso;
  const HeroAim& aim = HeroState.heroAim;
  if (aim.mode & kAimLeftArm)
    TurnInModel(HeroState.leftArmNode, hero, UnitX, LeftArmPitch(hero.headPitch, hero.currentWeapon));
  if (aim.mode & kAimRightArm) TurnInModel(hero.bodyNodes[kBodyNodeRightArm], hero, UnitX, hero.headPitch);
  if (aim.mode & kAimHeadTorso) {
    if (!Reloading(hero.stateCode) && hero.stateCode != A_ENDRELOAD) {
      TurnInModel(hero.bodyNodes[kBodyNodeHead], hero, UnitX, hero.headPitch);
      TurnInModel(hero.bodyNodes[kBodyNodeHead], hero, NegUnitY, hero.headYaw);
    }
    TurnInModel(hero.bodyNodes[kBodyNodeTorso], hero, UnitX, aim.torsoPitch);
    TurnInModel(hero.bodyNodes[kBodyNodeTorso], hero, NegUnitY, aim.torsoYaw);
  }
}
