// One line of a menu panel or one button of a dialog: a caption rendered
// into a text texture, optionally followed by a widget (slider, check box,
// picture, value selector or key box), with the action that runs when the
// player confirms it. Ten glowing copies of the caption (the ghosts) fly
// in, fly out or burst when the item opens, closes or gets selected.
#pragma once

#include "frontend/menu_quad.h"
#include "frontend/menu_text.h"

#include <cstdint>
#include <string>

class CheckBox;
class MenuDialog;
class MenuList;
class MenuPanel;
class PictureBox;
class Slider;
class TextField;
class ValueSelector;

enum MenuItemKind : int { ItemText = 0, ItemSlider = 1, ItemCheckBox = 2, ItemPicture = 3, ItemSelector = 4, ItemKeyBox = 5 };
enum MenuAction : int {
  ActionNone = 0,
  ActionOpenPanel = 1,
  ActionCall = 2,
  ActionSaveList = 3,
  ActionLoadList = 4,
  ActionOpenDialog = 5,
};

// Binding codes: a keyboard key (number in the low 16 bits) with its
// modifier bits, or a joystick control.
inline constexpr int32_t kBindKeyboard = 0x1000000;
inline constexpr int32_t kBindJoystick = 0x2000000;
inline constexpr int32_t kBindShift = 0x10000;
inline constexpr int32_t kBindCtrl = 0x20000;
inline constexpr int32_t kBindAlt = 0x40000;
inline constexpr int32_t kBindJoystickLeft = 256, kBindJoystickRight = 512, kBindJoystickUp = 768,
                         kBindJoystickDown = 1024;

// (item, value): the item only for a text item, 0/1 for a check box, the
// value in its range for a slider, the index for a value selector, the
// binding for a key box. The focus callback gets 1 on select, 0 on leave.
class MenuItem;
using MenuCallback = void (*)(MenuItem* item, double value);

// Paces the sparkle of the selected items' ghosts (one start per 0.07 s).
extern float GhostTimer;

class MenuItem {
 public:
  static constexpr int kGhostCount = 10;
  MenuItem(const std::string& caption, int kind, bool smallFont);
  ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  void Reset();
  void GetSize(float* w, float* h) const;
  void GetCentre(float* cx, float* cy) const;
  void SetPosition(float px, float py);
  void SetIntensity(float v) { intensity = v; }
  void SetKeyBinding(int32_t code);

  void Select(bool withSound);
  void Deselect();
  void Activate(MenuPanel* owner);
  void Decrease();
  void Increase();
  void LeftPress(float px, float py);
  void RightPress(float px, float py);
  int Contains(float px, float py);
  // Key box captures: 1 when a waiting key box took the key.
  int CaptureUp();
  int CaptureDown();
  int CaptureKey(int key);
  int JoystickLeft();
  int JoystickRight();
  int JoystickUp();
  int JoystickDown();
  int JoystickButton(int n);
  void Open(float d);
  void Close(float d);
  void Dim(float d);
  void Brighten(float d);
  void Draw();

  int Waiting() const;

  std::string caption;
  int kind = ItemText;
  float centreX = 0.5f, centreY = 0.5f;
  float scaleX = 0.8f, scaleY = 0.8f;
  float textWidth = 0.0f, textHeight = 0.0f;
  float gap = 0.0f;
  float uLeft = 0.0f, vTop = 0.0f, uRight = 0.0f, vBottom = 0.0f;
  float intensity = 1.0f;
  float highlight = 1.0f, highlightRate = 0.0f, highlightTimeLeft = 0.0f;
  MenuText text;
  MenuQuad* ghosts[kGhostCount] = {};
  int selected = 0;
  int closed = 0;
  float openDuration = 0.0f, openTimeLeft = 0.0f;
  // The widget of the kind (one of them, owned).
  Slider* slider = nullptr;
  CheckBox* checkBox = nullptr;
  PictureBox* picture = nullptr;
  ValueSelector* selector = nullptr;
  TextField* keyBox = nullptr;
  int32_t binding = 0;
  // The action's target, by action: 1 panel, 2 callback, 3 and 4 list,
  // 5 dialog.
  int action = ActionNone;
  MenuCallback callback = nullptr;
  MenuPanel* panel = nullptr;
  MenuList* list = nullptr;
  MenuDialog* dialog = nullptr;
  MenuCallback focusCallback = nullptr;
  int focusMode = 0;
  MenuItem* next = nullptr;
  MenuItem* previous = nullptr;

 private:
  void Call(double value);
  void BindCaptured(int32_t code);
  void CheckBoxPress(float px, float py, bool click);
  float WidgetWidth() const;
  float WidgetHeight() const;
};

// The modifier bit of the modifier key held now (Shift, else Ctrl, else
// Alt), 0 for none.
int32_t HeldModifierBits();

// The pointer over `items` (a list through `next`): the item under it
// becomes the selected one in `current`, the one before deselected. Nothing
// changes when no item is under the pointer.
void HoverSelect(MenuItem* items, MenuItem*& current, float px, float py);
