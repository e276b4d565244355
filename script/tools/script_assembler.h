// The assembler of the scripts' text form (script_text.h) into code words,
// with the level's lists for the names. It checks that the machine will
// read every instruction as written: a test or an assignment must not be
// followed by a word the machine would take as part of it.
#pragma once

#include "script/script_files.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

using ScriptListSet = std::array<std::vector<std::string>, kScriptListCount>;

struct AssembledScript {
  std::vector<uint32_t> code;
  // Positions and variables outside the level's lists, which the game
  // would meet as such.
  std::vector<std::string> warnings;
  // The source line of each instruction (or run of `words`), by its first
  // code word, in the order of the code.
  std::vector<std::pair<size_t, int>> lines;
};

// The source line that placed the code word at `position` (0 when none).
int AssembledLineAt(const AssembledScript& script, size_t position);

// False with "line N: reason" on an error.
bool AssembleScript(const std::string& text, const ScriptListSet& lists, AssembledScript& out, std::string* error);
