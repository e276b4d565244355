// The HUD interfaces by name, and the weapon interface the hero's weapon
// keys select in.
#pragma once

#include <string>

class HudInterface {
 public:
  explicit HudInterface(std::string name) : name_(std::move(name)) {}
  virtual ~HudInterface() = default;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

class WeaponInterface : public HudInterface {
 public:
  WeaponInterface() : HudInterface("WeaponInterface") {}
  // Shows the weapon as the selected one.
  void SelectWeapon(int weapon) { selectedWeapon_ = weapon; }
  int SelectedWeapon() const { return selectedWeapon_; }

 private:
  int selectedWeapon_ = -1;
};

// The screen fade the scripts start: direction 0 goes from opaque to clear,
// 1 from clear to opaque, over the seconds given. Its drawing comes with the
// HUD; until then it only keeps the fade asked for.
class FadeInterface : public HudInterface {
 public:
  FadeInterface() : HudInterface("FadeInterface") {}
  void StartFade(int direction, float seconds) {
    direction_ = direction;
    seconds_ = seconds;
  }
  int Direction() const { return direction_; }
  float Seconds() const { return seconds_; }

 private:
  int direction_ = -1;
  float seconds_ = 0.0f;
};

// The sniper scope's overlay while the scripts hold the scope; its drawing
// comes with the HUD.
class SniperInterface : public HudInterface {
 public:
  SniperInterface() : HudInterface("SniperInterface") {}
};
