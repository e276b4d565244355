// The weapon display at the bottom-right corner: the equipped weapon with
// its ammunition picture and count, the magazine panel beside it (shots
// loaded, magazine size, a blinking reload sign when empty) and, while the
// registry is open, the row of carried weapons to pick from.
#pragma once

#include "hud/digit_number.h"
#include "hud/element_2d.h"
#include "hud/hud_interfaces.h"

#include <list>
#include <memory>
#include <string>

// One weapon: its ammunition pair (box above count) over its picture.
class WeaponElem : public Element2DPairVert {
 public:
  using Element2DPairVert::Element2DPairVert;
  const char* GetClassName() const override { return "WeaponElem"; }
  // Fades every part's "Select" highlight in (out) over the seconds.
  void Highlight(float duration) { FadeHighlights(this, 1.0f, duration); }
  void Unhighlight(float duration) { FadeHighlights(this, 0.0f, duration); }

  std::string weaponPicture, ammoPicture;
  int32_t weaponIndex = -1;
  DigitNumberAuto* ammoCount = nullptr;  // in the count box; null without the font

 private:
  static void FadeHighlights(Element2DPairVert* pair, float to, float duration);
};

// The magazine panel: shots loaded, magazine size and the reload sign.
class ChargerElem : public Bitmap2D {
 public:
  ChargerElem();
  void Update(float dt) override;
  void Bind(const int32_t* loaded, const int32_t* size);

  GlowSign* reload = nullptr;
  DigitNumberAuto* loadedCount = nullptr;  // null without the font
  DigitNumberAuto* magazineSize = nullptr;
};

class WeaponInterface : public HudInterface {
 public:
  explicit WeaponInterface(std::string name = "WeaponInterface");
  void Show(float duration) override;
  void Hide(float duration) override;
  void Focus() override;
  void Unfocus() override;
  int HandleKey(int keyNumber) override;
  int WantsClose() override { return 0; }
  void Update(float dt) override;

  void AddWeapon(const std::string& weaponPicture, const std::string& ammoPicture, int weaponIndex, float startX,
                 float startY);
  void RemoveWeapon(int weaponIndex);
  // Equips the weapon's row entry (the weapon keys) and settles the display.
  void SelectWeapon(int weaponIndex);
  void EquipSelected();
  void SelectNext();
  void SelectPrevious();
  void ShowSelection();
  void HideSelection();
  WeaponElem* CreateWeaponElem(const std::string& weaponPicture, const std::string& ammoPicture,
                               const int32_t* count);
  static int32_t* FindAmmoQuantity(int weaponIndex);
  // Points the entry's count at its weapon's ammunition entry as the
  // inventory holds it now: the entry may come after the weapon, and
  // entries move up when one before them goes.
  static void FollowAmmo(WeaponElem& entry);
  static const int32_t* GetLoadedCountPtr(int weaponIndex);
  static const int32_t* GetMagazineSizePtr(int weaponIndex);
  // The weapon index of the equipped display (-1 for the empty one).
  int EquippedWeapon() const { return equipped ? equipped->weaponIndex : -1; }

  std::unique_ptr<WeaponElem> equipped;
  ChargerElem* magazine = nullptr;  // a child of the equipped element
  std::unique_ptr<ChargerElem> selectionPanel;
  std::list<std::unique_ptr<WeaponElem>> row;
  WeaponElem* selected = nullptr;
  int32_t rowShown = 0;

 private:
  std::list<std::unique_ptr<WeaponElem>>::iterator Find(const WeaponElem* entry);
};
