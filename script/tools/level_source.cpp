// The level source's text form; see level_source.h.
#include "script/tools/level_source.h"

#include "script/script_files.h"
#include "script/tools/script_text.h"

#include <sstream>

namespace {

// Reads lists.txt into a LevelSource and writes one back in the same form. The parser goes line by
// line with the open section as its main state: until a section name appears lines are settings,
// after it each line is an entry of that list, and there is no way back to settings. The formatter
// keeps to that order and quotes entries the parser could take for something else.
bool Fail(std::string* error, int line, const std::string& reason) {
  *error = "line " + std::to_string(line) + ": " + reason;
  return false;
}

int SectionId(const std::string& name) {
  for (const ScriptListInfo& info : kScriptLists)
    if (name == info.section) return info.id;
  return -1;
}

// A bare entry such as [x] would be read back as a section name, so a leading '[' forces quotes.
std::string FormatEntry(const std::string& entry) {
  return IsPlainScriptName(entry) && entry[0] != '[' ? entry : QuoteScriptText(entry);
}

}  // namespace

bool ParseLevelSource(const std::string& text, LevelSource& out, std::string* error) {
  out = LevelSource();
  std::istringstream in(text);
  std::string line;
  std::vector<ScriptToken> tokens;
  // Kept apart from the lists so that a repeated section is refused even when the first was empty.
  std::array<bool, kScriptListCount> seen{};
  int section = -1;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string reason;
    if (!TokenizeScriptLine(line, tokens, &reason)) return Fail(error, number, reason);
    if (tokens.empty()) continue;
    const ScriptToken& first = tokens[0];
    // Only a bare token opens a section; a quoted "[x]" is an entry.
    if (first.kind == ScriptToken::kBare && first.text.size() > 1 && first.text.front() == '[' &&
        first.text.back() == ']') {
      if (tokens.size() != 1) return Fail(error, number, "a section name stands alone");
      section = SectionId(first.text.substr(1, first.text.size() - 2));
      if (section < 0) return Fail(error, number, "unknown list " + first.text);
      if (seen[size_t(section)]) return Fail(error, number, "list " + first.text + " given twice");
      seen[size_t(section)] = true;
      continue;
    }
    if (section >= 0) {
      if (tokens.size() != 1 || first.kind == ScriptToken::kGroup)
        return Fail(error, number, "one entry a line (quote names with spaces)");
      out.lists[size_t(section)].push_back(first.text);
      continue;
    }
    if (tokens.size() != 2 || first.kind != ScriptToken::kBare)
      return Fail(error, number, "expected a setting and its value");
    const std::string& key = first.text;
    // Taken before the number check, since its value is text and may be quoted.
    if (key == "magic") {
      out.magic = tokens[1].text;
      continue;
    }
    const std::optional<uint32_t> value = ParseScriptNumber(tokens[1].text);
    if (!value || tokens[1].kind != ScriptToken::kBare) return Fail(error, number, "expected a number");
    if (key == "level") {
      if (*value > 255) return Fail(error, number, "levels are numbered 0 to 255");
      out.level = int(*value);
    } else if (key == "once_flags") {
      // This is a count, so the maximum itself is allowed; the highest flag number is one less.
      if (*value > kMaxOnceFlags)
        return Fail(error, number, "a level has at most " + std::to_string(kMaxOnceFlags) + " once flags");
      out.onceFlags = *value;
    } else if (key == "door_sounds") {
      out.doorSounds = *value;
    } else {
      return Fail(error, number, "unknown setting " + key);
    }
  }
  // The level number is the one setting without a usable default; -1 means it never came.
  if (out.level < 0) return Fail(error, 1, "no level number");
  return true;
}

std::string FormatLevelSource(const LevelSource& source) {
  std::string out = "; The lists and configuration of a level's scripts.\nlevel " + std::to_string(source.level) + "\n";
  if (source.magic != kLevelCfgMagic) out += "magic " + QuoteScriptText(source.magic) + "\n";
  // Written only when set, so that a reparse leaves the count to be worked out by the build.
  if (source.onceFlags) out += "once_flags " + std::to_string(*source.onceFlags) + "\n";
  out += "door_sounds " + std::to_string(source.doorSounds) + "\n";
  for (const ScriptListInfo& info : kScriptLists) {
    const std::vector<std::string>& list = source.lists[size_t(info.id)];
    if (list.empty()) continue;
    out += "\n[" + std::string(info.section) + "]\n";
    for (const std::string& entry : list) out += FormatEntry(entry) + "\n";
  }
  return out;
}
