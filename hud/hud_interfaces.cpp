// The registered HUD interfaces: the level's interfaces are added when they
// are built and deleted when removed; lookups go by name.
#include "hud/hud_interfaces.h"

#include "hud/hud_services.h"

#include <algorithm>

void InterfaceRegistry::Add(HudInterface* hud) {
  if (hud) interfaces.insert(interfaces.begin(), hud);
}

HudInterface* InterfaceRegistry::Find(const char* name) {
  if (!name) return nullptr;
  for (HudInterface* hud : interfaces)
    if (hud->Name() == name) return hud;
  return nullptr;
}

void InterfaceRegistry::Remove(const char* name) {
  HudInterface* hud = Find(name);
  if (!hud) return;
  interfaces.erase(std::find(interfaces.begin(), interfaces.end(), hud));
  delete hud;
}

void InterfaceRegistry::RemoveAll() {
  for (HudInterface* hud : interfaces) delete hud;
  interfaces.clear();
  focus = 0;
}

// No interface takes the focus yet, so none has anything to close.
void InterfaceRegistry::CheckClose() {}
