// The script services others ask for; see script_services.h.
#include "script/script_services.h"

#include "weapons/sniper_control.h"

#include <iterator>

ScriptEntityRecord ScriptEntityRecords[kScriptEntityCount];
static_assert(std::size(ScriptEntityRecords) == 10);
int32_t GameVars[kGameVarCount] = {};

void DeleteSniperControl() {
  if (!SniperControlSlot) return;
  delete SniperControlSlot->control;
  SniperControlSlot->control = nullptr;
}
void StopSniperMode() {}
