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
