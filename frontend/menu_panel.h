// One page of menu choices: a title in a framed band at the bottom right,
// items in up to three columns, an optional back button at the bottom
// left. The menus send the player's keys, mouse and joystick actions to the
// current panel, which passes them to its selected item.
#pragma once

#include "frontend/menu_item.h"

#include <memory>
#include <string>

class BackButton;
class MenuDialog;
class TitleLabel;

class MenuPanel {
 public:
  static constexpr int kMaxColumns = 3;
  MenuPanel(const std::string& title, bool largeTitle);
  ~MenuPanel();
  MenuPanel(const MenuPanel&) = delete;
  MenuPanel& operator=(const MenuPanel&) = delete;

  // Items are pushed at the head: they show in the reverse order of adding.
  MenuItem* NewItem(const std::string& caption, int kind);
  void AddItem(MenuItem* item);
  // The action of the item added last.
  void LinkPanel(MenuPanel* target);
  void LinkDialog(MenuDialog* target);
  void LinkList(MenuList* target, int action);
  void LinkCall(MenuCallback callback);
  void SetFocusCallback(MenuCallback callback, int mode);
  void AddBackButton();
  void Layout();
  void Reset();
  void Open();
  void Close();
  void CloseItems(float d);
  void DimItems();
  void BrightenItems();
  MenuItem* LastItem() const;

  void Up();
  void Down();
  void Left();
  void Right();
  void Enter();
  void Escape();
  void JoystickUp();
  void JoystickDown();
  void JoystickLeft();
  void JoystickRight();
  void JoystickButton(int n);
  void CaptureKey(int key);
  void KeyPress(int key);
  void Hover(float px, float py);
  void LeftPress(float px, float py);
  void RightPress(float px, float py);
  void Draw();

  std::string titleText;
  MenuPanel* parent = nullptr;
  std::unique_ptr<TitleLabel> title;
  MenuItem* items = nullptr;
  MenuItem* current = nullptr;
  std::unique_ptr<BackButton> backButton;
  MenuDialog* escapeDialog = nullptr;
  float top = 0.0f;
  float blockWidth = 0.0f, blockHeight = 0.0f;
  float spacing = 1.0f / 30.0f;
  float columnGap = 0.0125f;
  float openTimeLeft = 0.0f;
  int closing = 0;
  float closeTimeLeft = 0.8f;
  MenuPanel* next = nullptr;

 private:
  void MoveTo(MenuItem* item);
};
