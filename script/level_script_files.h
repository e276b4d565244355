// Reading a level's script files as the game does: the fourteen lists and
// the .cfg at level start, a .dio whenever a script starts, each from the
// archive "Level" when it holds the path, else from the disk. A file that
// is missing, damaged or that disagrees with the lists stops the game.
#pragma once

#include "script/script_files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// "DATAS\<level name>\<level name><suffix>", the .cfg's
// "DATAS\<level name>\<level name>.cfg" and a script's
// "DATAS\<level name>\<script name>.dio".
std::string ScriptListPath(const std::string& levelName, ScriptListId id);
std::string LevelCfgPath(const std::string& levelName);
std::string ScriptDioPath(const std::string& levelName, const std::string& scriptName);

// The file from the current archive, else from the disk; nullopt when
// neither has it.
std::optional<std::vector<uint8_t>> ReadScriptFileBytes(const std::string& path);

// Selects the archive "Level" and reads the fourteen lists of the level
// named ScriptLevelName in their order, then CheckLevelCfg.
void LoadScriptIndexLists();
// Reads the .cfg: the magic, the counts against the lists, then sizes and
// zeroes the variables and the once flags and empties the door sounds.
void CheckLevelCfg();

