// The HUD interface: a named part of the HUD with its show/hide state
// machine, its place in the registry and its answers to the keys while
// the registry is open.
#pragma once

#include <cstdint>
#include <string>

class InterfaceRegistry;

// The game's key numbers the interfaces answer.
inline constexpr int kHudKeyEscape = 1;
inline constexpr int kHudKeyEnter = 28;
inline constexpr int kHudKeyF4 = 62;
inline constexpr int kHudKeyUp = 109;
inline constexpr int kHudKeyLeft = 111;
inline constexpr int kHudKeyRight = 112;
inline constexpr int kHudKeyDown = 114;
// The game action that works as "enter" while held.
inline constexpr int kHudUseAction = 8;
// How long the registry's show and hide take.
inline constexpr float kHudOpenSeconds = 0.5f;

enum HudState : int32_t { kHudAppearing = 1, kHudHiding = 2, kHudHidden = 3, kHudShown = 4 };

class HudInterface {
 public:
  explicit HudInterface(std::string name, int32_t acceptsFocus = 0) : name(std::move(name)), acceptsFocus(acceptsFocus) {}
  virtual ~HudInterface() = default;
  HudInterface(const HudInterface&) = delete;
  HudInterface& operator=(const HudInterface&) = delete;
  const std::string& Name() const { return name; }

  virtual void Show(float duration) {
    state = kHudAppearing;
    showTimeLeft = duration;
  }
  virtual void Hide(float duration) {
    state = kHudHiding;
    hideTimeLeft = duration;
  }
  virtual void Focus() = 0;
  virtual void Unfocus() = 0;
  // Non-zero when the registry is to close after this key.
  virtual int HandleKey(int keyNumber) = 0;
  // Non-zero when the registry is to close now.
  virtual int WantsClose() = 0;
  // Base: the timer step of the state machine.
  virtual void Update(float dt) { StepTimers(dt); }

  void StepTimers(float dt);

  std::string name;
  int32_t state = kHudHidden;
  float hideTimeLeft = 0.0f;
  float showTimeLeft = 0.0f;
  int32_t acceptsFocus;
  int32_t enabled = 1;
  InterfaceRegistry* registry = nullptr;
  HudInterface* next = nullptr;
  HudInterface* previous = nullptr;
};

// An interface that ignores shows, hides, the focus and the keys and never
// closes the registry (the crosshair and the fade).
class InertHudInterface : public HudInterface {
 public:
  using HudInterface::HudInterface;
  void Show(float) override {}
  void Hide(float) override {}
  void Focus() override {}
  void Unfocus() override {}
  int HandleKey(int) override { return 0; }
  int WantsClose() override { return 0; }
};

// An interface that ignores shows, hides and the focus and asks the
// registry to close at any key (the new item and the scope overlay).
class PassiveHudInterface : public HudInterface {
 public:
  using HudInterface::HudInterface;
  void Show(float) override {}
  void Hide(float) override {}
  void Focus() override {}
  void Unfocus() override {}
  int HandleKey(int) override { return 1; }
  int WantsClose() override { return 1; }
};
