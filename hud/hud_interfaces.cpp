// The registered HUD interfaces: the level's interfaces add themselves when
// they are built and leave when they are released; lookups go by name.
#include "hud/hud_interfaces.h"

#include "hud/hud_services.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<HudInterface*>& Interfaces() {
  static std::vector<HudInterface*> list;
  return list;
}

}  // namespace

void RegisterHudInterface(HudInterface* hud) {
  if (hud && std::find(Interfaces().begin(), Interfaces().end(), hud) == Interfaces().end())
    Interfaces().push_back(hud);
}

void UnregisterHudInterface(HudInterface* hud) {
  auto& list = Interfaces();
  list.erase(std::remove(list.begin(), list.end(), hud), list.end());
}

HudInterface* InterfaceRegistry::Find(const char* name) {
  if (!name) return nullptr;
  for (HudInterface* hud : Interfaces())
    if (hud->Name() == name) return hud;
  return nullptr;
}

// No interface takes the focus yet, so none has anything to close.
void InterfaceRegistry::CheckClose() {}
