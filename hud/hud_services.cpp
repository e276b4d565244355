// The HUD services the shell needs. The interfaces and fonts come with the
// HUD subsystem; until then there is nothing to create or delete.
#include "hud/hud_services.h"

HudFontList* HudFontListInstance = nullptr;
InterfaceRegistry* InterfaceRegistryInstance = nullptr;

int HudInterfacesEnabled = 1;
void EnableHudInterfaces(int on) { HudInterfacesEnabled = on != 0 ? 1 : 0; }

void CreateLifeNumberFont() {}
void InitHudInterfaces(int) { HudInterfacesEnabled = 1; }
void ReleaseHudInterfaces() {}

void InterfaceRegistry::HandleKey(int) {}
void InterfaceRegistry::OpenAll() {}
