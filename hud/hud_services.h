// What the shell asks of the HUD: the font list and interface registry that
// live for the whole run, and the level start and end of the interfaces.
#pragma once

#include <cstdint>

class HudInterface;

struct HudFontList {
  int count = 0;
};
struct InterfaceRegistry {
  // Non-zero while an interface has the focus.
  int32_t focus = 0;
  // While an interface has the focus, key events go to it. No interface
  // exists yet: both do nothing.
  void HandleKey(int keyNumber);
  // Opens every interface (the inventory key).
  void OpenAll();
  // Called every frame while an interface has the focus.
  void CheckClose();
  // The registered interface of that name (exact), null when none.
  HudInterface* Find(const char* name);
};

// Created by the game's managers.
extern HudFontList* HudFontListInstance;
extern InterfaceRegistry* InterfaceRegistryInstance;

void CreateLifeNumberFont();
void InitHudInterfaces(int level);
void ReleaseHudInterfaces();
