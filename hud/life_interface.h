// The life display at the bottom-left corner: the three-digit counter with
// its warning sign and heartbeat below 21, the blood gauge, and while the
// registry is open a panel with the medikit counter, the hero's blood
// picture with its beating heart and, once the lamp is carried, the lamp
// switch. With the focus it uses a medikit or switches the lamp.
#pragma once

#include "hud/digit_number.h"
#include "hud/element_2d.h"
#include "hud/hud_interfaces.h"
#include "hud/vert_barre.h"

#include <memory>

// The hero's blood picture: a scrolling spectre and a beating heart.
class PersoBlood : public Bitmap2D {
 public:
  PersoBlood(std::string name, float maximum, float minimum);
  const char* GetClassName() const override { return "PersoBlood"; }
  void Update(float dt) override;
  void Draw() override;
  float Fraction() const;

  std::unique_ptr<Bitmap2D> spectre;
  float scroll = 0.0f;
  std::unique_ptr<Bitmap2D> heart;
  float heartAngle = 0.0f;
  float current, maximum, minimum;
};

// The lamp switch: a highlight and an on and an off picture.
class LightElem : public Bitmap2D {
 public:
  explicit LightElem(std::string name);
  void Highlight(int on);
  void ShowState(int on);
  // Switches the hero's lamp over and shows its new state.
  void ToggleHeroLight();

  Bitmap2D* highlight = nullptr;
  Bitmap2D* onPicture = nullptr;
  Bitmap2D* offPicture = nullptr;
};

class LifeInterface : public HudInterface {
 public:
  static constexpr int32_t kLifeWarning = 20;
  explicit LifeInterface(std::string name = "LifeInterface");
  void Show(float duration) override;
  void Hide(float duration) override;
  void Focus() override;
  void Unfocus() override;
  int HandleKey(int keyNumber) override;
  int WantsClose() override { return 0; }
  void Update(float dt) override;

  void SetLifeItemSlot(int index) { lifeItemSlot = index; }
  void SetItem101Shown() { lampCarried = 1; }
  void ClearItem101Shown() { lampCarried = 0; }
  void SetLife(int32_t life);
  void HighlightMedikit(int on);
  void RefreshSelection();
  void UseSelection();
  Element2DPairVert* CreateMedikit(int entryIndex);
  PersoBlood* CreatePersoBlood();

  std::unique_ptr<Element2DPairVert> panel;
  int32_t lifeItemSlot = -1;
  std::unique_ptr<VertBarre> gauge;
  std::unique_ptr<DigitNumber> counter;  // null without the font
  std::unique_ptr<GlowSign> warning;
  int32_t lampCarried = 0;
  std::unique_ptr<LightElem> lampSwitch;
  int32_t subSelection = 0;  // 0 medikit, 1 lamp
};

// On when the hero's draw style carries its lamp effects.
int HeroLampOn();
