// What other parts of the game ask of the script commands that are not
// built yet: the level records that sounds follow, the game values the
// scripts read and write, and the sniper scope's release.
#pragma once

#include "math/vec.h"

#include <cstdint>
#include <string>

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

// The scripts' sniper scope: the control read from the weapon file
// `genName`, looking from `position` towards `target`, held active in the
// slot with its HUD overlay. The deletion leaves the overlay; the stop
// removes it too.
void StartSniperMode(const std::string& genName, const Vec3& position, const Vec3& target);
void DeleteSniperControl();
void StopSniperMode();
