// What the shell asks of the script system: the per-frame script step, the
// level change the scripts request, the level's scripts and the movies the
// scripts and start-up start.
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
// The level's index lists read with its scripts: trajectory names
// (TrajectIndex.lst), GEN definition names (GenIndex.lst), character
// instance names (CharacterIndex.lst), zone names (ZoneIndex.lst) and
// two-letter room codes (RoomIndex.lst). The scripts name entries by
// position. Until the script files are read, only tests fill them.
extern std::vector<std::string> TrajectIndexList;
extern std::vector<std::string> GenIndexList;
extern std::vector<std::string> CharacterIndexList;
extern std::vector<std::string> ZoneIndexList;
extern std::vector<std::string> RoomIndexList;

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
// Clears the script slot a removed character owned; no script slot exists
// until the script machine is built.
void StopPersoScripts(int row);
void ChangeLevel();
void InitLevelScripts(int level);
void ReleaseKeyWaitScripts();
void DeleteSniperControl();
void StopSniperMode();
void FreeDoorSoundTable();
void DeleteTempFiles();
// Builds the movie path by kind (0 language, 1 publisher logo, 2 end) and
// starts it as the movie task with the after-action.
void PlayMovieByKind(int kind, int afterAction);
