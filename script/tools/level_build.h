// Building a level's script files from their sources, and reading built
// lists back for the dump. A source folder holds lists.txt (level_source.h)
// and a .kvs source (script_text.h) for each entry of its script list.
#pragma once

#include "script/tools/level_source.h"
#include "script/tools/script_assembler.h"

#include <string>
#include <vector>

// Writes into `outputDir` the fourteen lists, the .cfg (its counts those of
// the lists) and one .dio a script. Warnings name what the game would find
// outside its lists. False with the reason (file and line) on an error.
bool BuildLevelScripts(const std::string& sourceDir, const std::string& outputDir,
                       std::vector<std::string>& warnings, std::string* error);

// The lists of a built level in `dir` (files "Level<N><suffix>"; a list
// without its file is empty), with the level number; false with the reason
// when a file is damaged or two levels' lists lie there.
bool ReadBuiltLists(const std::string& dir, ScriptListSet& lists, int* level, std::string* error);

// A script list entry that can name a file of the folder.
bool IsSafeScriptFileName(const std::string& name);
