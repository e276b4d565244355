/*
 * Lays out, animates and answers a modal box in the menus. Once the buttons are added, Layout
 * measures everything and stores the background scale that Open and CloseItems animate around, so
 * it has to run before them. Input methods move the current button or carry out its action, and
 * then Close merely starts the closing animation. Draw advances the timers and, when the closing
 * time is spent, takes the box down through OpenDialog. Reset refills that closing time, so a box
 * must pass through it before it is shown again.
 */
#include "frontend/menu_dialog.h"

#include "frontend/key_names.h"
#include "frontend/menu_resources.h"
#include "frontend/menu_system.h"
#include "frontend/text_field.h"
#include "media/game/sound_manager.h"
#include "shell/frame_state.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr float kDialogTime = 0.5f;
constexpr float kGap = 0.0125f;
constexpr float kMargin = 0.05f;
constexpr int kLeftShiftKey = 54, kRightShiftKey = 123;
}  // namespace

MenuDialog::MenuDialog(const std::string& n, const std::string& text, bool password, bool vertical)
    : name(n), message(std::make_unique<MenuItem>(text, ItemText, false)), passwordEntry(password),
      verticalButtons(vertical) {
  background.BindElement(FindMenuPicture("DialogF"));
  background.x = background.y = 0.5f;
  if (passwordEntry) {
    field = std::make_unique<TextField>("", true);
    field->editing = 1;
  }
}

// The dialog owns its buttons, including those handed to AddButton.
MenuDialog::~MenuDialog() {
  for (MenuItem* b = buttons; b;) {
    MenuItem* n = b->next;
    delete b;
    b = n;
  }
}

MenuItem* MenuDialog::NewButton(const std::string& text) {
  auto* b = new MenuItem(text, ItemText, true);
  AddButton(b);
  return b;
}

void MenuDialog::AddButton(MenuItem* item) {
  item->next = buttons;
  item->previous = nullptr;
  if (buttons) buttons->previous = item;
  buttons = item;
}

// A button has one action at a time: this and SetButtonDialog replace each other's. Without a
// button, neither does anything.
void MenuDialog::SetButtonCall(MenuCallback callback) {
  if (buttons) buttons->callback = callback, buttons->action = ActionCall;
}

void MenuDialog::SetButtonDialog(MenuDialog* target) {
  if (buttons) buttons->dialog = target, buttons->action = ActionOpenDialog;
}

// Stacks message, field and buttons around the screen centre. Two buttons 0.1 wide in a row give
// bw = 0.225 with their gaps, so x starts at 0.3875 and their centres fall at 0.4375 and 0.55.
void MenuDialog::Layout() {
  float mw, mh, ew = 0, eh = 0;
  message->GetSize(&mw, &mh);
  float W = mw, H = mh;
  if (field) {
    field->GetSize(&ew, &eh);
    H += eh + kGap;
    W = std::max(W, ew);
  }
  float bw = 0, bh = 0, w, h;
  for (MenuItem* b = buttons; b; b = b->next) {
    b->GetSize(&w, &h);
    if (verticalButtons) {
      bw = std::max(bw, w);
      bh += h + kGap;
    } else {
      bw += w + kGap;
      bh = h;
    }
  }
  H += bh + kGap;
  W = std::max(W, bw);
  float top = 0.5f - H / 2;
  float x = 0.5f - bw / 2;
  message->SetPosition(0.5f, top + mh / 2);
  top += mh + kGap;
  if (field) {
    // The field is placed by its left edge and vertical centre, unlike the message and the
    // buttons, which are placed by their centre.
    field->SetPosition(0.5f - ew / 2, top + eh / 2);
    top += eh + kGap;
  }
  const float freeHeight = field ? H - mh - eh - 2 * kGap : H - mh - kGap;
  for (MenuItem* b = buttons; b; b = b->next) {
    b->GetSize(&w, &h);
    if (verticalButtons) {
      b->SetPosition(0.5f, top + h / 2);
      top += h + kGap;
    } else {
      b->SetPosition(x + w / 2, top + freeHeight / 2);
      x += w + kGap;
    }
  }
  float dw, dh;
  background.GetDrawSize(&dw, &dh);
  // Stretches the picture to the contents plus a margin; a picture without size keeps scale 1
  // instead of dividing by zero.
  backgroundScaleX = dw > 0 ? (W + kMargin) / dw : 1.0f;
  backgroundScaleY = dh > 0 ? (H + kMargin) / dh : 1.0f;
  background.scaleX = backgroundScaleX, background.scaleY = backgroundScaleY;
  current = buttons;
  if (current) current->Select(false);
}

void MenuDialog::Reset() {
  closing = 0;
  closeTimeLeft = kDialogTime;
  openTimeLeft = 0.0f;
  dim = 1.0f, dimRate = 0.0f;
  message->Reset();
  for (MenuItem* b = buttons; b; b = b->next) b->Reset();
  background.x = background.y = 0.5f;
  if (field) {
    field->Reset();
    field->editing = 1;
  }
  current = buttons;
  if (current) current->Select(false);
}

void MenuDialog::Open() {
  openTimeLeft = kDialogTime;
  // A rate of 2 per second over the half second takes dim from 0 to 1; Close uses -2 for the way
  // back.
  dim = 0.0f, dimRate = 2.0f;
  GameSoundManager.PlaySound2D("menus/MENU_EFF_HORR_04", 100, 1);
  message->Open(kDialogTime);
  for (MenuItem* b = buttons; b; b = b->next) b->Open(kDialogTime);
  // The background starts at double height and shrinks to its laid-out size.
  background.scaleX = backgroundScaleX, background.scaleY = 2.0f * backgroundScaleY;
  background.ScaleTo(backgroundScaleX, backgroundScaleY, kDialogTime);
  if (field) field->Open(kDialogTime);
}

void MenuDialog::Close() {
  GameSoundManager.PlaySound2D("menus/Disp", 100, 1);
  CloseItems(kDialogTime);
  closing = 1;
  // The opening timer runs again while closing: it drives the dimming in Draw and makes LeftPress
  // ignore clicks.
  openTimeLeft = kDialogTime;
  dim = 1.0f, dimRate = -2.0f;
}

void MenuDialog::CloseItems(float d) {
  message->Close(d);
  for (MenuItem* b = buttons; b; b = b->next) b->Close(d);
  background.ScaleTo(2.0f * backgroundScaleX, backgroundScaleY, d);
  if (field) field->Close(kDialogTime);
}

// In a password box the typed text goes to the callback and the buttons are not activated;
// otherwise the current button acts, with no owning panel. Either way the box closes afterwards.
void MenuDialog::Confirm() {
  if (field) {
    if (textCallback) textCallback(field->realText, 0);
  } else if (current) {
    current->Activate(nullptr);
  }
  Close();
}

void MenuDialog::Answer(int flag) {
  if (flag == 1)
    Close();
  else if (flag == 0)
    Confirm();
}

// Needs a current button, which Left and Right check. The pointer moves to the new button's edge,
// which Contains does not count as inside; left over another button, it would let the next Hover
// take the selection back.
void MenuDialog::MoveTo(MenuItem* item) {
  current->Deselect();
  current = item;
  current->Select(true);
  float cx, cy, w, h;
  current->GetCentre(&cx, &cy);
  current->GetSize(&w, &h);
  if (verticalButtons)
    MovePointerTo(cx + w / 2, cy);
  else
    MovePointerTo(cx, cy + h / 2);
}

// Goes round from the first button to the last; Right does the opposite.
void MenuDialog::Left() {
  if (!current) return;
  MenuItem* last = buttons;
  while (last->next) last = last->next;
  MoveTo(current->previous ? current->previous : last);
}

void MenuDialog::Right() {
  if (!current) return;
  MoveTo(current->next ? current->next : buttons);
}

void MenuDialog::Hover(float px, float py) {
  if (current) HoverSelect(buttons, current, px, py);
}

void MenuDialog::LeftPress(float px, float py) {
  if (openTimeLeft > 0.0f) return;
  if (current && current->Contains(px, py)) {
    current->LeftPress(px, py);
    Close();
  }
}

void MenuDialog::RightPress(float, float) { Close(); }

void MenuDialog::Backspace() {
  if (field) field->Backspace();
}

void MenuDialog::TypeKey(int key) {
  if (!field) return;
  char c = KeyToLetter(key);
  // Shift raises only a to z; other characters from the keyboard layout are added as they come.
  if (c >= 'a' && c <= 'z' && (MenuKeyHeld(kRightShiftKey) || MenuKeyHeld(kLeftShiftKey)))
    c = char(std::toupper(static_cast<unsigned char>(c)));
  field->AddChar(c);
}

void MenuDialog::Draw() {
  background.Draw(DrawDarken, dim, dim, dim);
  message->Draw();
  if (field) field->Draw();
  for (MenuItem* b = buttons; b; b = b->next) b->Draw();
  const float lap = float(LapTime);
  if (closing) {
    // Tested before the countdown, so the box goes away one frame after its time has run out.
    if (closeTimeLeft <= 0.0f) {
      OpenDialog(nullptr);
      return;
    }
    closeTimeLeft -= lap;
  }
  openTimeLeft -= lap;
  // Stepping by frame time can miss 1, so dim is set to exactly 1 when the opening ends. While
  // closing it stays where the steps left it.
  if (openTimeLeft > 0.0f)
    dim += lap * dimRate;
  else if (!closing)
    dim = 1.0f;
}
