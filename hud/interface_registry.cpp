// The HUD interface registry; see interface_registry.h.
#include "hud/interface_registry.h"

#include "hud/hud_interfaces.h"

#include <cstring>

// Keeps the linked list of HUD interfaces and sends opening, focus, keys and updates through it.
// OpenAll shows them all and looks for a focus from the head on; HandleKey and CheckClose let the
// focused interface end that through CloseAll. StepTimers is for an interface's own Update: it
// turns appearing into shown and hiding into hidden once the time left drops below zero.
void HudInterface::StepTimers(float dt) {
  if (state == kHudAppearing) {
    showTimeLeft -= dt;
    if (showTimeLeft < 0.0f) state = kHudShown;
  } else if (state == kHudHiding) {
    hideTimeLeft -= dt;
    if (hideTimeLeft < 0.0f) state = kHudHidden;
  }
}

void InterfaceRegistry::Add(HudInterface* hud) {
  if (!hud) return;
  hud->previous = nullptr;
  // The newest goes in front, so of two interfaces with one name Find meets the later one.
  hud->next = head;
  if (head) head->previous = hud;
  head = hud;
  if (!tail) tail = hud;
  ++count;
  hud->registry = this;
}

HudInterface* InterfaceRegistry::Find(const char* name) const {
  if (!name) return nullptr;
  for (HudInterface* hud = head; hud; hud = hud->next)
    if (hud->name == name) return hud;
  return nullptr;
}

void InterfaceRegistry::Remove(const char* name) {
  HudInterface* hud = Find(name);
  if (!hud) return;
  (hud->previous ? hud->previous->next : head) = hud->next;
  (hud->next ? hud->next->previous : tail) = hud->previous;
  // Dropped before the delete, or the next key press would go to a freed interface.
  if (focused == hud) focused = nullptr;
  --count;
  delete hud;
}

void InterfaceRegistry::RemoveAll() {
  while (head) {
    HudInterface* hud = head;
    head = hud->next;
    delete hud;
  }
  tail = focused = nullptr;
  count = 0;
  open = 0;
}

void InterfaceRegistry::OpenAll() {
  open = 1;
  if (!head) return;  // nothing to show or focus
  for (HudInterface* hud = head; hud; hud = hud->next) hud->Show(kHudOpenSeconds);
  focused = head;
  head->Focus();
  // The head is focused first because the walk starts from the focused interface; it also
  // unfocuses the head on its way.
  if (!head->acceptsFocus) FocusNext();
  // A single interface that refuses the focus keeps none ("escape" closes).
  if (focused && !focused->acceptsFocus) focused = nullptr;
}

void InterfaceRegistry::CloseAll() {
  open = 0;
  if (focused) focused->Unfocus();
  for (HudInterface* hud = head; hud; hud = hud->next) hud->Hide(kHudOpenSeconds);
  focused = nullptr;
}

void InterfaceRegistry::MoveFocus(bool forward) {
  if (count < 2) return;
  HudInterface* at = focused;
  // With a focus to start from, the last step comes back to it: of three interfaces where just the
  // first accepts, the walk tries the second, the third and then the first again.
  for (int step = 0; step < count; ++step) {
    if (at) at->Unfocus();
    if (forward)
      at = at && at->next ? at->next : head;
    else
      at = at && at->previous ? at->previous : tail;
    if (at->acceptsFocus) {
      focused = at;
      at->Focus();
      return;
    }
  }
  focused = nullptr;  // a whole round found none
}

void InterfaceRegistry::FocusNext() { MoveFocus(true); }
void InterfaceRegistry::FocusPrevious() { MoveFocus(false); }

void InterfaceRegistry::HandleKey(int keyNumber) {
  if (focused) {
    // The interface may move the focus during this call, so CloseAll unfocuses whichever holds it
    // afterwards.
    if (focused->HandleKey(keyNumber)) CloseAll();
  } else if (keyNumber == kHudKeyEscape) {
    CloseAll();
  }
}

void InterfaceRegistry::CheckClose() {
  if (focused && focused->WantsClose()) CloseAll();
}

void InterfaceRegistry::UpdateAll(float dt) {
  for (HudInterface* hud = head; hud; hud = hud->next) hud->Update(dt);
}
