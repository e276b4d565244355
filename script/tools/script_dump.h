// The dump of compiled scripts into the tool's text form (script_text.h):
// assembled again with the same lists it gives the same code words.
#pragma once

#include "script/tools/script_assembler.h"

#include <string>
#include <vector>

// The script as text; list entries and variables by name where `lists`
// (may be null) names them, else by position.
std::string DumpScript(const std::vector<uint32_t>& code, const ScriptListSet* lists);
