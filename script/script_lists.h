// The level's fourteen index lists. The scripts name every character,
// script, sound, zone, object and effect by its position in one of them;
// the level start reads them (level_script_files.h) and they stay until the
// next level start replaces them.
#pragma once

#include "script/script_files.h"

#include <cstdint>
#include <string>
#include <vector>

extern std::vector<std::string> GenIndexList;
extern std::vector<std::string> ScriptIndexList;
extern std::vector<std::string> TrajectIndexList;
extern std::vector<std::string> CharacterIndexList;
extern std::vector<std::string> SampleIndexList;
extern std::vector<std::string> ZoneIndexList;
// Only its length counts (the .cfg's variable count); the tool names the
// variables with it.
extern std::vector<std::string> VarsIndexList;
// Two-letter ground codes.
extern std::vector<std::string> RoomIndexList;
extern std::vector<std::string> ZoneFileIndexList;
extern std::vector<std::string> ObjectIndexList;
extern std::vector<std::string> SfxScriptIndexList;
extern std::vector<std::string> SfxNamesIndexList;
extern std::vector<std::string> ActionPointIndexList;
extern std::vector<std::string> CharActionPointIndexList;

std::vector<std::string>& ScriptIndexListById(ScriptListId id);

// The entry at a position, or null when the position lies outside the list.
const std::string* ScriptListEntry(ScriptListId id, int64_t position);

// The entries of the object, effect script, effect name, action point and
// character action point lists; an empty text outside the list.
const std::string& ObjectNameAt(int position);
const std::string& SfxScriptNameAt(int position);
const std::string& SfxNameAt(int position);
const std::string& ActionPointNameAt(int position);
const std::string& CharActionPointNameAt(int position);
