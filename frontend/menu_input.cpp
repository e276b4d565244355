// The menus' input routine: the keyboard, mouse and joystick state read
// once per menu frame and sent, with a repeat timer per input, to the open
// dialog, else the current panel, else the current list.
#include "frontend/menu_dialog.h"
#include "frontend/menu_panel.h"
#include "frontend/menu_pointer.h"
#include "frontend/menu_system.h"
#include "frontend/save_list.h"
#include "shell/frame_state.h"
#include "shell/input/joystick.h"
#include "shell/key_tables.h"

namespace {

// Key numbers.
constexpr int kEscapeKey = 1, kBackspaceKey = 14, kEnterKey = 28, kSpaceKey = 57;
constexpr int kUpKey = 109, kLeftKey = 111, kRightKey = 112, kDownKey = 114, kInsertKey = 116;
constexpr int kLastOtherKey = 122;
constexpr float kShortRepeat = 0.15f, kButtonRepeat = 0.2f, kSideRepeat = 0.3f;
constexpr float kJoystickThreshold = kJoystickRange / 2.0f;
constexpr int kJoystickButtonCount = 32;
// The typing keys in the order they are looked at: the letter rows by
// their QWERTY places, then the digits 1..0.
constexpr int kTypingKeys[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35, 36, 37, 38,
                               44, 45, 46, 47, 48, 49, 50, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11};

struct MenuInputState {
  bool escapeLatch = false, enterLatch = false, spaceLatch = false, mouseLatch = false;
  float escape = 0, mouse = 0, joystickButton = 0, up = 0, down = 0, enter = 0, space = 0, left = 0, right = 0,
        backspace = 0, insert = 0, typing = 0, other = 0;
};
MenuInputState Input;

bool IsTypingKey(int key) {
  for (int k : kTypingKeys)
    if (k == key) return true;
  return false;
}

// Acts when the timer has run out and sets it again.
bool Ready(float& timer, float repeat) {
  if (timer > 0.0f) return false;
  timer = repeat;
  return true;
}

}  // namespace

bool MenuKeyHeld(int key) {
  if (key <= 0 || key >= kKeyNumberCount || !KeyCodeTable) return false;
  const int32_t code = KeyCodeTable[key];
  return code >= 0 && code < 256 && KeyStateTable[code] != 0;
}

void ResetMenuInput() {
  Input = MenuInputState{};
  // A key or button still held from before the menus opened (the Escape
  // that called them, the Enter that ended the credits) is not a press
  // within them: it acts once let go of and pressed again.
  Input.escapeLatch = MenuKeyHeld(kEscapeKey);
  Input.enterLatch = MenuKeyHeld(kEnterKey);
  Input.spaceLatch = MenuKeyHeld(kSpaceKey);
  const MenuPointer* pointer = MenuPointerInstance;
  Input.mouseLatch = pointer && (pointer->LeftButton() || pointer->RightButton());
}

void MenuInput() {
  PollJoystickIfPresent();
  MenuInputState& s = Input;
  const float lap = float(LapTime);
  for (float* t : {&s.escape, &s.mouse, &s.joystickButton, &s.up, &s.down, &s.enter, &s.space, &s.left, &s.right,
                   &s.backspace, &s.insert, &s.typing, &s.other})
    *t -= lap;

  MenuDialog* d = CurrentMenuDialog;
  MenuPanel* p = CurrentMenuPanel;
  MenuList* l = CurrentMenuList;
  if (!d && !p && !l) return;
  bool acted = false;  // one of the named inputs acted or was held

  // Escape, once per press.
  if (MenuKeyHeld(kEscapeKey)) {
    acted = true;
    if (!s.escapeLatch && Ready(s.escape, kShortRepeat)) {
      s.escapeLatch = true;
      if (d)
        d->Close();
      else if (p)
        p->Escape();
      else
        l->Escape();
    }
  } else {
    s.escapeLatch = false;
  }
  // Routing may have changed what is open.
  d = CurrentMenuDialog, p = CurrentMenuPanel, l = CurrentMenuList;
  if (!d && !p && !l) return;

  // The pointer, every frame.
  float px = 0.5f, py = 0.5f;
  MenuPointer* pointer = MenuPointerInstance;
  if (pointer) {
    pointer->UpdateFromMouse();
    pointer->GetPosition(&px, &py);
    if (d)
      d->Hover(px, py);
    else if (p)
      p->Hover(px, py);
    else
      l->Hover(px, py);
    // The buttons: once per press, both up re-arms.
    const int leftButton = pointer->LeftButton(), rightButton = pointer->RightButton();
    if (!leftButton && !rightButton) s.mouseLatch = false;
    if (!s.mouseLatch && (leftButton || rightButton) && Ready(s.mouse, kButtonRepeat)) {
      s.mouseLatch = true;
      if (leftButton) {
        if (d)
          d->LeftPress(px, py);
        else if (p)
          p->LeftPress(px, py);
        else
          l->LeftPress(px, py);
      } else {
        if (d)
          d->RightPress(px, py);
        else if (p)
          p->RightPress(px, py);
        else
          l->RightPress(px, py);
      }
    }
  }
  d = CurrentMenuDialog, p = CurrentMenuPanel, l = CurrentMenuList;
  if (!d && !p && !l) return;

  // Joystick buttons: the lowest pressed.
  if (JoystickState.present) {
    for (int b = 0; b < kJoystickButtonCount; ++b) {
      if (!(JoystickState.buttons[b] & 0x80)) continue;
      if (Ready(s.joystickButton, kButtonRepeat)) {
        if (d)
          d->Answer(b);
        else if (p)
          p->JoystickButton(b);
        else
          l->JoystickButton(b);
      }
      break;
    }
  }
  d = CurrentMenuDialog, p = CurrentMenuPanel, l = CurrentMenuList;
  if (!d && !p && !l) return;

  const bool joystickUp = JoystickState.present && JoystickState.y < -kJoystickThreshold;
  const bool joystickDown = JoystickState.present && JoystickState.y > kJoystickThreshold;
  const bool joystickLeft = JoystickState.present && JoystickState.x < -kJoystickThreshold;
  const bool joystickRight = JoystickState.present && JoystickState.x > kJoystickThreshold;
  const bool wheelForward = pointer && pointer->WheelForward();
  const bool wheelBack = pointer && pointer->WheelBack();

  if (MenuKeyHeld(kUpKey) || wheelForward || joystickUp) {
    acted = true;
    if (Ready(s.up, kShortRepeat)) {
      const bool byKey = MenuKeyHeld(kUpKey) || wheelForward;
      if (d)
        byKey ? d->KeyLeft() : d->JoystickLeft();
      else if (p)
        byKey ? p->Up() : p->JoystickUp();
      else
        byKey ? l->Up(true) : l->JoystickUp();
    }
  }
  if (MenuKeyHeld(kDownKey) || wheelBack || joystickDown) {
    acted = true;
    if (Ready(s.down, kShortRepeat)) {
      const bool byKey = MenuKeyHeld(kDownKey) || wheelBack;
      if (d)
        byKey ? d->KeyRight() : d->JoystickRight();
      else if (p)
        byKey ? p->Down() : p->JoystickDown();
      else
        byKey ? l->Down(true) : l->JoystickDown();
    }
  }
  if (MenuKeyHeld(kEnterKey)) {
    acted = true;
    if (!s.enterLatch && Ready(s.enter, kShortRepeat)) {
      s.enterLatch = true;
      if (d)
        d->Confirm();
      else if (p)
        p->Enter();
      else
        l->Enter();
    }
  } else {
    s.enterLatch = false;
  }
  if (MenuKeyHeld(kSpaceKey)) {
    acted = true;
    if (!s.spaceLatch && Ready(s.space, kShortRepeat)) {
      s.spaceLatch = true;
      if (d)
        d->Confirm();
      else if (p)
        p->KeyPress(kSpaceKey);
      else
        l->KeyPress(kSpaceKey);
    }
  } else {
    s.spaceLatch = false;
  }
  d = CurrentMenuDialog, p = CurrentMenuPanel, l = CurrentMenuList;
  if (!d && !p && !l) return;
  if (MenuKeyHeld(kLeftKey) || joystickLeft) {
    acted = true;
    if (Ready(s.left, kSideRepeat)) {
      const bool byKey = MenuKeyHeld(kLeftKey);
      if (d)
        byKey ? d->Left() : d->KeyLeft();
      else if (p)
        byKey ? p->Left() : p->JoystickLeft();
      else
        byKey ? l->FocusNext() : l->JoystickLeft();
    }
  }
  if (MenuKeyHeld(kRightKey) || joystickRight) {
    acted = true;
    if (Ready(s.right, kSideRepeat)) {
      const bool byKey = MenuKeyHeld(kRightKey);
      if (d)
        byKey ? d->Right() : d->KeyRight();
      else if (p)
        byKey ? p->Right() : p->JoystickRight();
      else
        byKey ? l->FocusPrevious() : l->JoystickRight();
    }
  }
  if (MenuKeyHeld(kBackspaceKey)) {
    acted = true;
    if (Ready(s.backspace, kShortRepeat)) {
      if (d)
        d->Backspace();
      else if (p)
        p->KeyPress(kBackspaceKey);
      else
        l->Backspace();
    }
  }
  // Insert does nothing while a dialog is open, and being held it keeps the
  // other keys' route from passing it to the panel behind.
  if (MenuKeyHeld(kInsertKey)) {
    acted = true;
    if (!d && Ready(s.insert, kShortRepeat)) {
      if (p)
        p->KeyPress(kInsertKey);
      else
        l->ToggleEditing();
    }
  }
  for (int key : kTypingKeys) {
    if (!MenuKeyHeld(key)) continue;
    acted = true;
    if (Ready(s.typing, kShortRepeat)) {
      if (d)
        d->TypeKey(key);
      else if (p)
        p->CaptureKey(key);
      else
        l->TypeKey(key);
    }
    break;
  }
  if (acted) return;
  // Any other held key, to the panel (else the list) behind a dialog.
  bool fired = false;
  for (int key = 1; key <= kLastOtherKey; ++key) {
    if (key == kSpaceKey || key == kEnterKey || IsTypingKey(key) || !MenuKeyHeld(key)) continue;
    if (s.other > 0.0f) break;
    fired = true;
    p = CurrentMenuPanel, l = CurrentMenuList;
    if (p)
      p->KeyPress(key);
    else if (l)
      l->KeyPress(key);
  }
  if (fired) s.other = kShortRepeat;
}
