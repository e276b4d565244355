// The HUD services the shell needs. The interfaces and fonts come with the
// HUD subsystem; until then there is nothing to create or delete.
#include "hud/hud_services.h"

HudFontList* HudFontListInstance = nullptr;
InterfaceRegistry* InterfaceRegistryInstance = nullptr;

void CreateLifeNumberFont() {}
void InitHudInterfaces(int) {}
void ReleaseHudInterfaces() {}

void InterfaceRegistry::HandleKey(int) {}
void InterfaceRegistry::OpenAll() {}
