// The HUD interfaces by name, and the weapon interface the hero's weapon
// keys select in.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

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
  // The carried weapons with their pictures; the drawing comes with the
  // HUD, so for now the interface only keeps the list.
  void AddWeapon(const std::string&, const std::string&, int weapon, float, float) { weapons.push_back(weapon); }
  void RemoveWeapon(int weapon) { std::erase(weapons, weapon); }

  std::vector<int> weapons;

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

// The life gauge: the inventory slot of the medikits and the mark of item
// 101. Kept, not drawn yet.
class LifeInterface : public HudInterface {
 public:
  LifeInterface() : HudInterface("LifeInterface") {}
  int lifeItemSlot = -1;
  int item101Flag = 0;
};

// The carried objects (items of kind 5). Kept, not drawn yet.
class ItemInterface : public HudInterface {
 public:
  ItemInterface() : HudInterface("ItemInterface") {}
  void AddItem(int item, const std::string&, float, float) { items.push_back(item); }
  void RemoveItem(int item) {
    auto at = std::find(items.begin(), items.end(), item);
    if (at != items.end()) items.erase(at);
  }
  std::vector<int> items;
};

// The notice of a new item. Counted, not shown yet.
class NewItemInterface : public HudInterface {
 public:
  NewItemInterface() : HudInterface("NewItemInterface") {}
  void ShowItem(int item) {
    lastItem = item;
    ++shown;
  }
  int lastItem = -1;
  int shown = 0;
};
