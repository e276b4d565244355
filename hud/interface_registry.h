// The registry of the level's HUD interfaces: an owned list (the newest is
// the head) found by name, updated and drawn in list order every frame, and
// opened by "f4": then every interface shows, one takes the focus and the
// registry takes every key press until it closes.
#pragma once

#include <cstdint>

class HudInterface;

class InterfaceRegistry {
 public:
  InterfaceRegistry() = default;
  InterfaceRegistry(const InterfaceRegistry&) = delete;
  InterfaceRegistry& operator=(const InterfaceRegistry&) = delete;
  ~InterfaceRegistry() { RemoveAll(); }

  // Links the interface at the head; the registry owns it from then on.
  void Add(HudInterface* hud);
  // The first interface from the head of exactly that name, or null.
  HudInterface* Find(const char* name) const;
  // Deletes the first interface of that name; nothing when none.
  void Remove(const char* name);
  void RemoveAll();

  void OpenAll();
  void CloseAll();
  // Move the focus along the list to the next (previous) interface that
  // accepts it; after one round without one no interface has the focus.
  void FocusNext();
  void FocusPrevious();
  // A key press while open: the focused interface decides, without one
  // "escape" closes.
  void HandleKey(int keyNumber);
  // Every frame while open (instead of the hero's input).
  void CheckClose();
  // Updates (and so draws) every interface from the head.
  void UpdateAll(float dt);

  int32_t open = 0;
  int32_t count = 0;
  HudInterface* head = nullptr;
  HudInterface* tail = nullptr;
  HudInterface* focused = nullptr;

 private:
  void MoveFocus(bool forward);
};
