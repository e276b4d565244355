// The sniper scope: while a script holds one, it takes over the hero's
// input. Keys and mouse swing the scope within yaw and pitch limits with
// inertia, head-up/down and the wheel zoom between two fields of view, a
// breathing sway moves the view, and fire shoots from the scope's camera
// with a reload delay and a short zoom recoil. Monitor 0 shows camera 17
// for as long as the control lives.
#pragma once

#include "math/vec.h"

#include <cstdint>
#include <string>

inline constexpr int kSniperCameraIndex = 17;

// A control that takes the hero's input while it is held.
class SniperControlBase {
 public:
  explicit SniperControlBase(std::string name = std::string()) : name_(std::move(name)) {}
  virtual ~SniperControlBase() = default;
  virtual SniperControlBase* GetThis() = 0;
  // State 1 with the show timer, 2 with the hide timer.
  virtual void Show(float duration);
  virtual void Hide(float duration);
  // A key pressed while the control is held: 1 passes it on to the normal
  // key handling, 0 ends its handling.
  virtual int OnKey(int key) = 0;
  // The frame's input; its result becomes the slot's active word, and 0
  // keeps the hero's own controls idle.
  virtual int HandleInput() = 0;
  // Counts the running timer down; below 0 state 1 becomes 3, 2 becomes 4.
  virtual void Update(float dt);

  int32_t State() const { return state_; }

 protected:
  std::string name_;
  int32_t state_ = 0;
  float hideTimer_ = 0.0f;
  float showTimer_ = 0.0f;
};

// The parameters of a scope, from its file under DATAS/GENs/WEAPON/.
struct SniperParameters {
  float minYaw = 0.0f, maxYaw = 0.0f;  // radians
  float yawInertia = 0.5f, yawPower = 0.5f;
  float minPitch = 0.0f, maxPitch = 0.0f;  // radians
  float pitchInertia = 0.5f, pitchPower = 0.5f;
  float minFov = 0.5f, maxFov = 0.5f;  // degrees
  float fovInertia = 0.5f, fovPower = 0.5f;
  float reloadTime = 1.0f;
  int32_t bulletRow = 0;
  float breathPower = 0.0f;
};
// The file "DATAS/GENs/WEAPON/<name>.Gen"; the defaults for absent keys (and
// for an absent file).
SniperParameters ReadSniperParameters(const std::string& genName);

class SniperControl : public SniperControlBase {
 public:
  SniperControl(const std::string& name, const std::string& genName, const Vec3& position, const Vec3& target);
  // Monitor 0 gets back the camera it showed before.
  ~SniperControl() override;
  SniperControlBase* GetThis() override { return this; }
  void Show(float) override {}
  void Hide(float) override {}
  int OnKey(int key) override;
  int HandleInput() override;
  void Update(float dt) override;

  const SniperParameters& Parameters() const { return p_; }
  float Fov() const { return fov_; }
  float Yaw() const { return yaw_; }
  float Pitch() const { return pitch_; }
  float ZoomFactor() const { return zoomFactor_; }
  float ReloadTimer() const { return reloadTimer_; }
  int ShotsFired() const { return shotsFired_; }

 private:
  void Fire();
  void UpdateAxis(float dt, float& value, float& speed, float& input, float inertia, float lo, float hi);

  SniperParameters p_;
  int savedCamera_ = 0;
  Vec3 aimDirection_{0.0f, 0.0f, 1.0f};
  float zoomFactor_ = 1.0f;
  float yaw_ = 0.0f, yawSpeed_ = 0.0f, yawInput_ = 0.0f;
  float pitch_ = 0.0f, pitchSpeed_ = 0.0f, pitchInput_ = 0.0f;
  float fov_ = 0.0f, fovSpeed_ = 0.0f, fovBrake_ = 0.0f;
  float reloadTimer_ = 0.0f;
  int32_t fireHeld_ = 0;
  int32_t recoilActive_ = 0;
  float recoilStartFov_ = 0.0f, fovBeforeRecoil_ = 0.0f;
  float recoilDuration_ = 0.0f, recoilLeft_ = 0.0f;
  float breathTime_ = 0.0f;
  int shotsFired_ = 0;
};

struct SniperControlSlotRecord {
  int32_t active = 0;
  SniperControlBase* control = nullptr;  // owned
};
// The slot the scripts hold the sniper control in (created by the game's
// managers).
extern SniperControlSlotRecord* SniperControlSlot;

// The scripts' new scope: the control the slot held is deleted first (so
// it is not lost and gives its camera back), then the new one takes the
// slot. Null when the game's managers have no slot.
SniperControl* CreateSniperControl(const std::string& genName, const Vec3& position, const Vec3& target);
