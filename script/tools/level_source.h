// The source of a level's lists and configuration in the tool's text form
// (lists.txt beside the scripts' .kvs files):
//
//   level 25                the level number (the files are named Level25...)
//   magic "TALVORN2.5"      optional; this by default
//   once_flags 4            optional; by default one more than the highest
//                           once flag the scripts use
//   door_sounds 0           optional; the door sound capacity, 0 by default
//   [scripts]               a list: its entries follow, one a line, bare
//   Main                    or quoted ("Zone 1"), in list order
//
// The sections are the lists' names in script_files.h (gens, scripts,
// trajectories, characters, samples, zones, vars, rooms, zonefiles, objects,
// sfxscripts, sfxnames, actionpoints, characteractionpoints); a list without
// its section is empty.
#pragma once

#include "script/script_files.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct LevelSource {
  int level = -1;
  std::string magic = kLevelCfgMagic;
  std::optional<uint32_t> onceFlags;
  uint32_t doorSounds = 0;
  std::array<std::vector<std::string>, kScriptListCount> lists;
};

// False with "line N: reason" on an error.
bool ParseLevelSource(const std::string& text, LevelSource& out, std::string* error);
std::string FormatLevelSource(const LevelSource& source);
