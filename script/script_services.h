// What other parts of the game ask of the script commands that are not
// built yet: the level records that sounds follow, the game values the
// scripts read and write, and the sniper scope's release.
#pragma once

#include <cstdint>

// 10 records of 248 bytes; entity kind 8 of the position lookups.
struct ScriptEntityRecord {
  int32_t words[62] = {};
};
static_assert(sizeof(ScriptEntityRecord) == 248);
constexpr int kScriptEntityCount = 10;
extern ScriptEntityRecord ScriptEntityRecords[kScriptEntityCount];

// The 128 game-state values the scripts read and write; the play-state reset
// of every level sets them to 0 and entry 3 to 1.
constexpr int kGameVarCount = 128;
extern int32_t GameVars[kGameVarCount];

void DeleteSniperControl();
void StopSniperMode();
