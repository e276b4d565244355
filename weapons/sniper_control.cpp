// The sniper scope; see sniper_control.h.
#include "weapons/sniper_control.h"

#include "characters/perso.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "media/game/sound_manager.h"
#include "resources/gen_file.h"
#include "shell/config_file.h"
#include "shell/input/game_actions.h"
#include "shell/input/input_dispatch.h"
#include "view/camera_tables.h"
#include "view/monitors.h"
#include "weapons/projectiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Turns held keys and mouse movement into a swinging, zooming camera and fires projectiles from
// it. HandleInput only collects pending input and calls Fire, while Update integrates that input
// over time and writes the orientation and field of view to the scope's camera. The control takes
// monitor 0 in its constructor and gives it back in its destructor, so its lifetime is that of the
// view. The slot owns the control, and CreateSniperControl swaps it.
SniperControlSlotRecord* SniperControlSlot = nullptr;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegrees = kPi / 180.0f;
constexpr float kMinStep = 0.001f;
constexpr float kMaxStep = 0.15f;
constexpr float kRecoilWidening = 2.5f;  // degrees
constexpr float kRecoilTime = 0.1f;
constexpr float kMouseScale = 0.1f;
constexpr uint32_t kOptionInvertMouse = 0x20;
constexpr const char* kShotSound = "weapons/Snipe/SNIP_TIR_1";
// The DirectInput key codes the scope lets through to the game's own key
// handling (Escape among them); every other key is the scope's.
constexpr int kPassedKeys[] = {0x01, 0x19, 0x20, 0x25, 0x31, 0x3D, 0x3F, 0x54};

CameraSlot& ScopeCamera() { return CameraTable[kSniperCameraIndex]; }
}  // namespace

void SniperControlBase::Show(float duration) {
  state_ = 1;
  showTimer_ = duration;
}

void SniperControlBase::Hide(float duration) {
  state_ = 2;
  hideTimer_ = duration;
}

void SniperControlBase::Update(float dt) {
  if (state_ == 1) {
    showTimer_ -= dt;
    // The timer has to fall below zero, so even a duration of 0 keeps state 1 until the next
    // update with a positive dt.
    if (showTimer_ < 0.0f) state_ = 3;
  } else if (state_ == 2) {
    hideTimer_ -= dt;
    if (hideTimer_ < 0.0f) state_ = 4;
  }
}

// Angle limits are in degrees in the file and leave here in radians, so 45 becomes about 0.785.
// The fields of view stay in degrees until SetFov is called.
SniperParameters ReadSniperParameters(const std::string& genName) {
  SniperParameters p;
  GenFile gen;
  std::string path = "DATAS/GENs/WEAPON/" + genName + ".Gen";
  gen.Open(path);  // an absent file leaves every default
  p.minYaw = gen.GetFloat("MinRotY", -45.0f) * kDegrees;
  p.maxYaw = gen.GetFloat("MaxRotY", 45.0f) * kDegrees;
  p.yawInertia = gen.GetFloat("PowerInertieRotY", 0.5f);
  p.yawPower = gen.GetFloat("PowerSpeedRotY", 0.5f);
  p.minPitch = gen.GetFloat("MinRotX", -45.0f) * kDegrees;
  p.maxPitch = gen.GetFloat("MaxRotX", 45.0f) * kDegrees;
  p.pitchInertia = gen.GetFloat("PowerInertieRotX", 0.5f);
  p.pitchPower = gen.GetFloat("PowerSpeedRotX", 0.5f);
  p.minFov = gen.GetFloat("MinFOV", 0.5f);
  p.maxFov = gen.GetFloat("MaxFOV", 0.5f);
  p.fovInertia = gen.GetFloat("PowerInertieFOV", 0.5f);
  p.fovPower = gen.GetFloat("PowerSpeedFOV", 0.5f);
  p.reloadTime = gen.GetFloat("TimeReload", 1.0f);
  p.bulletRow = gen.GetInt("NumBullet", 0);
  p.breathPower = gen.GetFloat("PowerRespiration", 0.0f);
  return p;
}

SniperControl::SniperControl(const std::string& name, const std::string& genName, const Vec3& position,
                             const Vec3& target)
    : SniperControlBase(name), p_(ReadSniperParameters(genName)) {
  // Must be read before the next line switches the monitor, or the destructor would give back the
  // scope's own camera.
  savedCamera_ = MonitorTable[0].camera;
  SetMonitorCamera(0, kSniperCameraIndex);
  CameraSlot& camera = ScopeCamera();
  camera.active = 1;
  FrameSetPosition(&camera.view.viewFrame, WorldFrame(), position);
  const Vec3 d{target.x - position.x, target.y - position.y, target.z - position.z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // When target and position coincide there is no direction, and the default along +z stays.
  if (length > 0.0f) aimDirection_ = Vec3{d.x / length, d.y / length, d.z / length};
  camera.fieldOfView = 90.0f;
  camera.view.SetFov(90.0f * kDegrees, camera.view.viewportWidth, camera.view.viewportHeight, 4, 3);
  fov_ = p_.maxFov;
}

SniperControl::~SniperControl() { SetMonitorCamera(0, savedCamera_); }

int SniperControl::OnKey(int key) {
  return std::find(std::begin(kPassedKeys), std::end(kPassedKeys), key) != std::end(kPassedKeys) ? 1 : 0;
}

int SniperControl::HandleInput() {
  const float rangeY = p_.maxYaw - p_.minYaw;
  const float rangeX = p_.maxPitch - p_.minPitch;
  // A step grows with the allowed range and shrinks with the zoom. Limits of -45 and 45 degrees
  // (1.571 radians) with power 0.5 give 0.785 at zoom factor 1 and 0.196 at 0.25.
  const float pitchStep = rangeX * p_.pitchPower * zoomFactor_;
  const float yawStep = rangeY * p_.yawPower * zoomFactor_;
  if (IsActionPressed(kActionForward)) pitchInput_ += pitchStep;
  if (IsActionPressed(kActionBackward)) pitchInput_ -= pitchStep;
  const float invert = (GameOptionFlags & kOptionInvertMouse) ? -1.0f : 1.0f;
  pitchInput_ -= invert * pitchStep * static_cast<float>(MouseDeltaY) * kMouseScale;
  if (IsActionPressed(kActionTurnRight) || IsActionPressed(kActionStrafeRight)) yawInput_ += yawStep;
  if (IsActionPressed(kActionTurnLeft) || IsActionPressed(kActionStrafeLeft)) yawInput_ -= yawStep;
  yawInput_ += yawStep * static_cast<float>(MouseDeltaX) * kMouseScale;
  const float fovRange = p_.maxFov - p_.minFov;
  if (IsActionPressed(kActionHeadUp)) {
    fovSpeed_ -= fovRange * p_.fovPower;
    // The brake takes the sign of the speed, so subtracting it in Update slows the zoom. A speed
    // of 4 with inertia 0.5 gives 4 * 0.5 * 10 = 20.
    fovBrake_ = fovSpeed_ * (1.0f - p_.fovInertia) * 10.0f;
  }
  if (IsActionPressed(kActionHeadDown)) {
    fovSpeed_ += fovRange * p_.fovPower;
    fovBrake_ = fovSpeed_ * (1.0f - p_.fovInertia) * 10.0f;
  }
  fovBrake_ -= 5.0f * static_cast<float>(MouseWheelDelta);
  fireHeld_ = IsActionPressed(kActionFire) ? 1 : 0;
  if (fireHeld_) Fire();
  return 0;
}

void SniperControl::Fire() {
  // Fire is called on each input pass while the button is held, so the reload timer alone sets the
  // rate of fire.
  if (!fireHeld_ || reloadTimer_ > 0.0f) return;
  reloadTimer_ = p_.reloadTime;
  FireProjectile(0, p_.bulletRow, &ScopeCamera().view.viewFrame, 0);
  ++shotsFired_;
  // A shot during a running recoil must not start another, or the widened view would be saved as
  // the one to return to.
  if (!recoilActive_) {
    fovBeforeRecoil_ = fov_;
    recoilLeft_ = recoilDuration_ = kRecoilTime;
    recoilActive_ = 1;
    recoilStartFov_ = fov_ + kRecoilWidening;
  }
  const Vec3 at = HeroPerso ? HeroPerso->position : Vec3{0.0f, 0.0f, 0.0f};
  GameSoundManager.PlayWeaponSound3D(kShotSound, at, Vec3{0.0f, 0.0f, 1.0f}, 0);
}

void SniperControl::UpdateAxis(float dt, float& value, float& speed, float& input, float inertia, float lo,
                               float hi) {
  speed += dt * input;
  input = 0.0f;
  value += dt * speed;
  const float settle = 0.2f * inertia;
  // Stopping when dt reaches the settle time keeps the speed from changing sign, and also avoids a
  // division by zero when inertia is 0.
  speed = dt >= settle ? 0.0f : speed - dt * speed / settle;
  // std::clamp needs its limits in order, so they are sorted in case the file has them swapped.
  value = std::clamp(value, std::min(lo, hi), std::max(lo, hi));
}

void SniperControl::Update(float dt) {
  // Has to come before the clamp, which would turn a zero step into 0.001 and move the scope.
  if (dt == 0.0f) return;
  dt = std::clamp(dt, kMinStep, kMaxStep);
  breathTime_ += dt;
  // The sway is added only to the final orientation and never to yaw_ or pitch_, so it does not
  // build up and may carry the view slightly past the limits.
  const float f = std::cos(breathTime_ * kPi * 0.894f + 0.235f);
  const float swayX = std::cos(breathTime_ * kPi * 0.2f) * p_.breathPower * f;
  const float swayY = std::sin(breathTime_ * kPi * 0.6f) * p_.breathPower * f * 0.2f;
  UpdateAxis(dt, yaw_, yawSpeed_, yawInput_, p_.yawInertia, p_.minYaw, p_.maxYaw);
  UpdateAxis(dt, pitch_, pitchSpeed_, pitchInput_, p_.pitchInertia, p_.minPitch, p_.maxPitch);

  if (fovBrake_ > 0.0f) fovBrake_ += dt;
  else if (fovBrake_ < 0.0f) fovBrake_ -= dt;
  const float before = fovSpeed_;
  fovSpeed_ -= dt * fovBrake_;
  // When the speed crosses zero, speed and brake are both cleared, so braking does not run on into
  // a zoom the other way.
  if ((before >= 0.0f && fovSpeed_ < 0.0f) || (before < 0.0f && fovSpeed_ >= 0.0f)) fovSpeed_ = fovBrake_ = 0.0f;
  fov_ = std::clamp(fov_ + dt * fovSpeed_, std::min(p_.minFov, p_.maxFov), std::max(p_.minFov, p_.maxFov));

  if (recoilActive_) {
    recoilLeft_ -= dt;
    if (recoilLeft_ > 0.0f) {
      // Replaces the zoom result while the recoil runs. From 20 degrees the view jumps to 22.5, is
      // at 21.25 halfway and ends at exactly 20.
      fov_ = recoilStartFov_ + (1.0f - recoilLeft_ / recoilDuration_) * (fovBeforeRecoil_ - recoilStartFov_);
    } else {
      recoilActive_ = 0;
      fov_ = fovBeforeRecoil_;
    }
  }
  // Equal limits (or both left out) leave no zoom range: full-speed aiming.
  const float range = p_.maxFov - p_.minFov;
  // With fields of view from 10 to 50 degrees the factor is 1 at 50, 0.625 at 30 and 0.25 at 10,
  // so aiming gets finer as the view narrows.
  zoomFactor_ = range != 0.0f ? (fov_ - p_.minFov) / range * 0.75f + 0.25f : 1.0f;

  CameraSlot& camera = ScopeCamera();
  // Built anew from the fixed aim direction each time, so rounding errors do not add up over the
  // frames.
  Quaternion look = QuatFromLookAt(aimDirection_, Vec3{0.0f, -1.0f, 0.0f});
  Quaternion turned;
  QuatMultiply(&turned, look, QuatFromEuler(pitch_ + swayX, yaw_ + swayY, 0.0f));
  FrameSetOrientation(&camera.view.viewFrame, WorldFrame(), turned);
  camera.fieldOfView = fov_;
  camera.view.SetFov(fov_ * kDegrees, camera.view.viewportWidth, camera.view.viewportHeight, 4, 3);
  reloadTimer_ -= dt;
}

SniperControl* CreateSniperControl(const std::string& genName, const Vec3& position, const Vec3& target) {
  if (!SniperControlSlot) return nullptr;
  // The order matters: the new constructor saves the camera monitor 0 shows, and while the old
  // control lives that is the scope's camera.
  delete SniperControlSlot->control;
  SniperControlSlot->control = nullptr;
  auto* control = new SniperControl(std::string(), genName, position, target);
  SniperControlSlot->control = control;
  return control;
}
