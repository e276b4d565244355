// The script services others ask for; see script_services.h. The sniper
// scope comes with the script commands: until then there is none to
// release.
#include "script/script_services.h"

#include <iterator>

ScriptEntityRecord ScriptEntityRecords[kScriptEntityCount];
static_assert(std::size(ScriptEntityRecords) == 10);
int32_t GameVars[kGameVarCount] = {};

void DeleteSniperControl() {}
void StopSniperMode() {}
