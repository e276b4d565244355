// The script services others ask for; see script_services.h.
#include "script/script_services.h"

#include "hud/sniper_interface.h"
#include "hud/hud_services.h"
#include "weapons/sniper_control.h"

#include <iterator>

ScriptEntityRecord ScriptEntityRecords[kScriptEntityCount];
static_assert(std::size(ScriptEntityRecords) == 10);
int32_t GameVars[kGameVarCount] = {};

void StartSniperMode(const std::string& genName, const Vec3& position, const Vec3& target) {
  if (!CreateSniperControl(genName, position, target)) return;
  SniperControlSlot->active = 1;
  // One overlay: a scope started again after a deletion (which leaves the
  // overlay) keeps the one already there rather than stacking another that
  // the stop would leave behind.
  if (InterfaceRegistryInstance && !InterfaceRegistryInstance->Find("SniperInterface"))
    InterfaceRegistryInstance->Add(new SniperInterface);
}

void DeleteSniperControl() {
  if (!SniperControlSlot) return;
  SniperControlSlot->active = 0;
  delete SniperControlSlot->control;
  SniperControlSlot->control = nullptr;
}

void StopSniperMode() {
  DeleteSniperControl();
  if (InterfaceRegistryInstance) InterfaceRegistryInstance->Remove("SniperInterface");
}
