// What the shell asks of the HUD: the font list and interface registry that
// live for the whole run, and the level start and end of the interfaces.
#pragma once

#include <cstdint>
#include <vector>

class HudInterface;

struct HudFontList {
  int count = 0;
};
// The level's HUD interfaces by name; the registry owns what is added.
struct InterfaceRegistry {
  InterfaceRegistry() = default;
  InterfaceRegistry(const InterfaceRegistry&) = delete;
  InterfaceRegistry& operator=(const InterfaceRegistry&) = delete;
  ~InterfaceRegistry() { RemoveAll(); }

  // Non-zero while an interface has the focus.
  int32_t focus = 0;
  // While an interface has the focus, key events go to it. No interface
  // exists yet: both do nothing.
  void HandleKey(int keyNumber);
  // Opens every interface (the inventory key).
  void OpenAll();
  // Called every frame while an interface has the focus.
  void CheckClose();
  // Links the interface in front; the registry deletes it when removed.
  void Add(HudInterface* hud);
  // The first interface from the front of that name (exact), null when none.
  HudInterface* Find(const char* name);
  // Deletes the first interface of that name; nothing when none.
  void Remove(const char* name);
  void RemoveAll();
  // Updates and draws every interface in the frame's 2D layer; the
  // interfaces come with the HUD, so nothing is drawn yet.
  void UpdateAll(float) {}

  std::vector<HudInterface*> interfaces;  // front first
};

// Created by the game's managers.
extern HudFontList* HudFontListInstance;
extern InterfaceRegistry* InterfaceRegistryInstance;

// 0 hides the level's HUD interfaces, any other value shows them (the
// scripts' switch for their scenes); shown at every level start.
extern int HudInterfacesEnabled;
void EnableHudInterfaces(int on);

void CreateLifeNumberFont();
void InitHudInterfaces(int level);
void ReleaseHudInterfaces();
