// What the shell asks of the script system: the per-frame script step, the
// level change the scripts request and the level's scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The level a script asked for (made current by ChangeLevel).
extern int RequestedLevel;
// Copied into a script variable by a script instruction.
extern int MenuReturnValue;
// While set, Escape releases the waiting scripts instead of opening the menus.
extern int KeyWaitFlag;
extern std::string ZoneFilePaths[2];
// The level's trajectory names (its TrajectIndex.lst), read with its scripts.
extern std::vector<std::string> TrajectIndexList;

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

void GereAllScript();
void ChangeLevel();
void InitLevelScripts(int level);
void ReleaseKeyWaitScripts();
void DeleteSniperControl();
void StopSniperMode();
void FreeDoorSoundTable();
void DeleteTempFiles();
