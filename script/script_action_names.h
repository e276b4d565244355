// The names that the scripts' action operands index. They are the action
// table's names in its order, except that four positions carry names the
// action table lacks ("A_STRAFE_L", "A_STRAFE_R", "A_ENDSTRAFE_L",
// "A_ENDSTRAFE_R"), which therefore find no action.
#pragma once

#include <array>
#include <string_view>

inline constexpr int kScriptActionNameCount = 138;
extern const std::array<const char*, kScriptActionNameCount> ScriptActionNames;

// The position of the name (exact comparison); -1 when none.
int FindScriptActionName(std::string_view name);
