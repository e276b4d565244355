// A modal box over the menus: a message, an optional masked text field
// (the password entry) and a row or column of buttons on a picture that
// darkens what lies behind it. While one is open, the menus send every
// action to it.
#pragma once

#include "frontend/menu_item.h"
#include "frontend/menu_quad.h"

#include <memory>
#include <string>

class TextField;

// Gets the typed text of a confirmed password dialog.
using DialogTextCallback = void (*)(const std::string& text, int value);

class MenuDialog {
 public:
  MenuDialog(const std::string& name, const std::string& message, bool passwordEntry, bool verticalButtons);
  ~MenuDialog();
  MenuDialog(const MenuDialog&) = delete;
  MenuDialog& operator=(const MenuDialog&) = delete;

  // Buttons are pushed at the head: they show in the reverse order of adding.
  MenuItem* NewButton(const std::string& text);
  void AddButton(MenuItem* item);
  // The action of the button added last.
  void SetButtonCall(MenuCallback callback);
  void SetButtonDialog(MenuDialog* target);
  void Layout();
  void Reset();
  void Open();
  void Close();
  void CloseItems(float d);
  void Confirm();
  // 1 closes, 0 confirms.
  void Answer(int flag);
  void Left();
  void Right();
  void KeyLeft() { Left(); }
  void KeyRight() { Right(); }
  void JoystickLeft() { Left(); }
  void JoystickRight() { Right(); }
  void Hover(float px, float py);
  void LeftPress(float px, float py);
  void RightPress(float px, float py);
  void Backspace();
  void TypeKey(int key);
  void Draw();

  std::string name;
  std::unique_ptr<MenuItem> message;
  MenuItem* buttons = nullptr;
  MenuItem* current = nullptr;
  MenuQuad background;
  float backgroundScaleX = 1.0f, backgroundScaleY = 1.0f;
  float openTimeLeft = 0.0f;
  float dim = 1.0f, dimRate = 0.0f;
  int closing = 0;
  float closeTimeLeft = 1.0f;
  std::unique_ptr<TextField> field;
  bool passwordEntry = false;
  bool verticalButtons = false;
  DialogTextCallback textCallback = nullptr;
  MenuDialog* next = nullptr;

 private:
  void MoveTo(MenuItem* item);
};
