// The notice of a picked-up item: a framed window slides in at the top-left
// corner with a blinking "new" sign and the item's model turning inside it,
// stays three seconds and slides up out of the screen.
#pragma once

#include "hud/element_2d.h"
#include "hud/hud_interfaces.h"
#include "shell/screen_rect.h"

#include <memory>

// An item's model drawn into the element's screen rectangle, in a scene of
// its own; models with a skeleton are not shown.
class Item3D : public Element2D {
 public:
  Item3D(std::string name, int32_t item) : Element2D(std::move(name)), item(item) {}
  const char* GetClassName() const override { return "Item3D"; }
  void Update(float dt) override;
  void Draw() override;
  // The element's pixel rectangle clipped to the screen; false when nothing
  // of it is on the screen.
  bool PixelRect(ScreenRect* rect) const;

  int32_t item;  // -1: nothing to draw
  float angle = 0.0f;
};

class NewItemWindow : public Bitmap2D {
 public:
  NewItemWindow(int32_t item, float width, float height);
  Element2D* bottom = nullptr;  // "bas"
  Item3D* model = nullptr;
};

class NewItemInterface : public PassiveHudInterface {
 public:
  static constexpr float kWindowSeconds = 3.0f;
  static constexpr float kExitSeconds = 0.5f;
  explicit NewItemInterface(std::string name = "NewItemInterface") : PassiveHudInterface(std::move(name)) {}
  void Update(float dt) override;
  // Replaces any window by one for the item; nothing for -1.
  void ShowItem(int item);

  float windowTimeLeft = 0.0f;
  float exitTimeLeft = 0.0f;
  std::unique_ptr<NewItemWindow> window;
};
