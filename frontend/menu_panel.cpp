/*
 * Runs one menu panel: it owns a linked list of items, lays them out in columns and passes keys,
 * joystick and pointer input to the selected one, current. Items are added first, each linked to
 * its target right after being added, and Layout then places them and selects the head of the
 * list. Close only starts the closing animations; Draw counts the time down and then opens the
 * parent panel. While closing is set, input is ignored.
 */
#include "frontend/menu_panel.h"

#include "frontend/back_button.h"
#include "frontend/menu_system.h"
#include "frontend/save_list.h"
#include "frontend/title_label.h"
#include "media/game/sound_manager.h"
#include "shell/frame_state.h"

#include <algorithm>

namespace {
constexpr float kPanelOpenTime = 0.6f;
// Used for the closing animations and for the countdown in Draw, so the parent opens when the
// animations' time is up.
constexpr float kPanelCloseTime = 0.8f;
constexpr float kDimTime = 0.5f;
// Also the right-hand limit for the title and the columns in Layout.
constexpr float kBottomLimit = 0.9f;
// Space confirms; Page Up and Page Down move the selection.
constexpr int kSpaceKey = 57, kPageUpKey = 110, kPageDownKey = 115;
}  // namespace

MenuPanel::MenuPanel(const std::string& t, bool largeTitle)
    : titleText(t), title(std::make_unique<TitleLabel>(t, largeTitle)) {}

MenuPanel::~MenuPanel() {
  for (MenuItem* i = items; i;) {
    MenuItem* n = i->next;
    delete i;
    i = n;
  }
}

MenuItem* MenuPanel::NewItem(const std::string& caption, int kind) {
  auto* item = new MenuItem(caption, kind, false);
  AddItem(item);
  return item;
}

// Prepends, so the newest item is the head, which Layout places first. The panel takes ownership
// and deletes it in its destructor.
void MenuPanel::AddItem(MenuItem* item) {
  item->next = items;
  item->previous = nullptr;
  if (items) items->previous = item;
  items = item;
}

// Like the other Link methods and SetFocusCallback, this acts on the head, the item added last, so
// call it before adding another. Setting parent makes the target return to this panel when it
// closes.
void MenuPanel::LinkPanel(MenuPanel* target) {
  if (!items) return;
  items->panel = target, items->action = ActionOpenPanel;
  if (target) target->parent = this;
}

void MenuPanel::LinkDialog(MenuDialog* target) {
  if (!items) return;
  items->dialog = target, items->action = ActionOpenDialog;
}

void MenuPanel::LinkList(MenuList* target, int action) {
  if (!items) return;
  items->list = target, items->action = action;
  if (target) target->parent = this;
}

void MenuPanel::LinkCall(MenuCallback callback) {
  if (!items) return;
  items->callback = callback, items->action = ActionCall;
}

void MenuPanel::SetFocusCallback(MenuCallback callback, int mode) {
  if (!items) return;
  items->focusCallback = callback, items->focusMode = mode;
}

void MenuPanel::AddBackButton() { backButton = std::make_unique<BackButton>(); }

MenuItem* MenuPanel::LastItem() const {
  MenuItem* i = items;
  while (i && i->next) i = i->next;
  return i;
}

void MenuPanel::Layout() {
  float w, h;
  title->GetSize(&w, &h);
  title->SetPosition(kBottomLimit - w / 2, 1.0f - h / 2);

  // Column widths. A panel holds at most three columns: items beyond stay
  // in the third.
  const float y0 = top + 0.3f * spacing;
  float y = y0, columnHeight = 0.0f;
  float widths[kMaxColumns] = {};
  int c = 0;
  blockWidth = blockHeight = 0.0f;
  float lastW = 0.0f, lastH = 0.0f;
  for (MenuItem* i = items; i; i = i->next) {
    i->GetSize(&w, &h);
    lastW = w, lastH = h;
    widths[c] = std::max(widths[c], w);
    // Starts a new column when the item would end below the limit. With y0 = 0.1, h = 0.1 and
    // spacing = 0.1, four items fit; the fifth would end at 1.0.
    if (h + y > kBottomLimit && c < kMaxColumns - 1) {
      blockWidth += columnGap + widths[c];
      ++c;
      y = y0;
      blockHeight = std::max(blockHeight, columnHeight);
      columnHeight = 0.0f;
      widths[c] = std::max(widths[c], w);
    }
    y += h + spacing;
    columnHeight += h + spacing;
  }
  widths[c] = std::max(widths[c], lastW);
  blockWidth += columnGap + widths[c];
  blockHeight = std::max(blockHeight, columnHeight - (lastH + spacing));

  // Puts a fifth of the spare height above the block: y0 = 0.1 and blockHeight = 0.5 give 0.1 +
  // 0.2 * 0.4 = 0.18.
  const float start = y0 + 0.2f * (1.0f - y0 - blockHeight);
  float x = kBottomLimit;
  c = 0;
  y = start;
  for (MenuItem* i = items; i; i = i->next) {
    i->GetSize(&w, &h);
    if (h + y > kBottomLimit && c < kMaxColumns - 1) {
      x += widths[c] + columnGap;
      ++c;
      y = start;
    }
    // Right-aligns items within their column. One column 0.3 wide with a gap of 0.05 has its right
    // edge at 0.9 - 0.35 + 0.3 = 0.85, so an item 0.2 wide is centred at 0.75.
    i->SetPosition(x - blockWidth + widths[c] - w / 2, y + h / 2);
    y += h + spacing;
  }
  if (backButton) {
    backButton->GetSize(&w, &h);
    backButton->x = w / 2, backButton->y = 1.0f - h / 2;
  }
  current = items;
  if (current) current->Select(false);
}

// Makes a closed panel usable again: it clears closing and refills closeTimeLeft, which Close
// itself does not set.
void MenuPanel::Reset() {
  closing = 0;
  closeTimeLeft = kPanelCloseTime;
  openTimeLeft = 0.0f;
  title->Reset();
  if (backButton) backButton->Reset();
  for (MenuItem* i = items; i; i = i->next) i->Reset();
  current = items;
  if (current) current->Select(false);
}

void MenuPanel::Open() {
  openTimeLeft = kPanelOpenTime;
  title->Open(kPanelOpenTime);
  if (backButton) backButton->Open(kPanelOpenTime);
  for (MenuItem* i = items; i; i = i->next) i->Open(kPanelOpenTime);
}

void MenuPanel::Close() {
  // A second call would replay the sound and restart the animations.
  if (closing) return;
  GameSoundManager.PlaySound2D("menus/Disp", 100, 1);
  CloseItems(kPanelCloseTime);
  closing = 1;
}

void MenuPanel::CloseItems(float d) {
  title->Close(d);
  if (backButton) backButton->Close(d);
  for (MenuItem* i = items; i; i = i->next) {
    i->Deselect();
    i->Close(d);
  }
}

void MenuPanel::DimItems() {
  for (MenuItem* i = items; i; i = i->next) i->Dim(kDimTime);
}

void MenuPanel::BrightenItems() {
  for (MenuItem* i = items; i; i = i->next) i->Brighten(kDimTime);
}

// Needs a non-null current, which Up and Down check. The pointer goes to the item's right edge so
// that a later Hover does not reselect the item it was resting on.
void MenuPanel::MoveTo(MenuItem* item) {
  current->Deselect();
  current = item;
  current->Select(true);
  float cx, cy, w, h;
  current->GetCentre(&cx, &cy);
  current->GetSize(&w, &h);
  MovePointerTo(cx + w / 2, cy);
}

void MenuPanel::Up() {
  if (closing || !current) return;
  if (current->CaptureUp()) return;
  // Wraps from the first item to the last, as Down does the other way; a lone item is simply
  // selected again.
  MoveTo(current->previous ? current->previous : LastItem());
}

void MenuPanel::Down() {
  if (closing || !current) return;
  if (current->CaptureDown()) return;
  MoveTo(current->next ? current->next : items);
}

void MenuPanel::Left() {
  if (!closing && current) current->Decrease();
}

void MenuPanel::Right() {
  if (!closing && current) current->Increase();
}

void MenuPanel::Enter() {
  if (!closing && current) current->Activate(this);
}

void MenuPanel::Escape() {
  if (closing) return;
  if (escapeDialog)
    OpenDialog(escapeDialog);
  else
    Close();
}

void MenuPanel::JoystickUp() {
  if (closing || !current) return;
  // The item gets the control first, as a key box may be waiting to bind it; only if it declines
  // does the selection move.
  if (!current->JoystickUp()) Up();
}

void MenuPanel::JoystickDown() {
  if (closing || !current) return;
  if (!current->JoystickDown()) Down();
}

void MenuPanel::JoystickLeft() {
  if (!closing && current) current->JoystickLeft();
}

void MenuPanel::JoystickRight() {
  if (!closing && current) current->JoystickRight();
}

void MenuPanel::JoystickButton(int n) {
  if (closing || !current) return;
  if (current->JoystickButton(n)) return;
  if (n == 0)
    Enter();
  else
    Escape();
}

void MenuPanel::CaptureKey(int key) {
  if (!closing && current) current->CaptureKey(key);
}

void MenuPanel::KeyPress(int key) {
  if (closing || !current) return;
  // Capture comes first so that a waiting key box can bind Space or the page keys without also
  // confirming or moving.
  if (current->CaptureKey(key)) return;
  if (key == kSpaceKey)
    Enter();
  else if (key == kPageUpKey)
    Up();
  else if (key == kPageDownKey)
    Down();
}

void MenuPanel::Hover(float px, float py) {
  if (closing) return;
  if (backButton) backButton->hovered = backButton->Contains(px, py);
  if (current) HoverSelect(items, current, px, py);
}

void MenuPanel::LeftPress(float px, float py) {
  // Pointer presses wait until the opening time has run out; keys and joystick do not.
  if (closing || openTimeLeft > 0.0f) return;
  // Only the selected item is tested, so this relies on Hover having already selected the one
  // under the pointer.
  if (current && current->Contains(px, py))
    current->LeftPress(px, py);
  else if (backButton && backButton->Contains(px, py))
    Escape();
}

void MenuPanel::RightPress(float px, float py) {
  if (closing || openTimeLeft > 0.0f) return;
  if (current && current->Contains(px, py))
    current->RightPress(px, py);
  else
    Escape();
}

void MenuPanel::Draw() {
  title->Draw();
  if (backButton) backButton->Draw();
  for (MenuItem* i = items; i; i = i->next) i->Draw();
  if (closing) {
    // Tested before the subtraction: with LapTime at 0.3, closeTimeLeft runs 0.8, 0.5, 0.2, -0.1
    // and the fourth Draw opens the parent. Returning at once leaves the timers as OpenPanel left
    // them.
    if (closeTimeLeft <= 0.0f) {
      OpenPanel(parent);
      return;
    }
    closeTimeLeft -= float(LapTime);
  }
  openTimeLeft -= float(LapTime);
}
