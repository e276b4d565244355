// The carried objects as a column of framed icons at the right edge of the
// screen, stacked upwards; the column rises a little while the registry is
// open and takes no part in the focus.
#pragma once

#include "hud/element_2d.h"
#include "hud/hud_interfaces.h"

#include <list>
#include <memory>
#include <string>

class ItemElem : public Bitmap2D {
 public:
  ItemElem(std::string name, const std::string& iconFile, int32_t item);
  const char* GetClassName() const override { return "ItemElem"; }
  int32_t item;
};

class ItemInterface : public HudInterface {
 public:
  // The bottom of the column (472 of the 600 reference pixels) and how far
  // it rises while the registry is open.
  static constexpr float kColumnBottom = 0.7866667f;
  static constexpr float kOpenLift = 0.02f;
  explicit ItemInterface(std::string name = "ItemInterface") : HudInterface(std::move(name)) {}
  void Show(float duration) override;
  void Hide(float duration) override;
  void Focus() override {}
  void Unfocus() override;
  int HandleKey(int) override { return 0; }
  int WantsClose() override { return 0; }
  void Update(float dt) override;

  void AddItem(int item, const std::string& iconFile, float startX, float startY);
  void RemoveItem(int item);
  void Restack(float duration, float lift = 0.0f);

  std::list<std::unique_ptr<ItemElem>> entries;  // oldest (lowest) first
  ItemElem* selected = nullptr;
};
