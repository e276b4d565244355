// The input script's parser; see input_script.h.
#include "platform/input_script.h"

#include "platform/input_file.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace platform {

bool ParseScriptNumber(const std::string& text, long& out) {
  char* end = nullptr;
  // Base 0 lets the prefix choose the base: "0x1E" gives 30. `out` is written even when the result
  // is false, as "12x" stores 12 and then fails.
  out = std::strtol(text.c_str(), &end, 0);
  // The end pointer must reach the terminator, so trailing characters are refused. Empty text
  // would pass that test too, hence the separate check.
  return end && *end == '\0' && !text.empty();
}

std::string EnvironmentInputScript(const char* who) {
  std::string text = GetEnv("KVX_FAKE_SCRIPT");
  const std::string file = GetEnv("KVX_FAKE_SCRIPT_FILE");
  if (!file.empty()) {
    std::string script, reason;
    // The line break keeps the variable's last entry apart from the file's first one when the
    // variable has no closing separator.
    if (ReadInputFile(file, script, &reason)) text += "\n" + script;
    else std::fprintf(stderr, "%s: %s: %s\n", who, file.c_str(), reason.c_str());
  }
  return text;
}

bool ParseInputScript(const std::string& text, std::vector<InputScriptEvent>* out, std::string* error) {
  std::string normalized = text;
  for (char& ch : normalized)
    if (ch == ';') ch = '\n';
  std::istringstream lines(normalized);
  std::string line;
  // Entries collect here and reach `out` only after the last line has parsed, so an error half-way
  // leaves the caller's list as it was.
  std::vector<InputScriptEvent> events;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string when;
    // Blank lines, such as those from a doubled or trailing ';', are skipped.
    if (!(words >> when)) continue;
    InputScriptEvent e;
    if (when.rfind("t=", 0) == 0) {
      char* end = nullptr;
      e.time = std::strtod(when.c_str() + 2, &end);
      if (!end || *end) {
        if (error) *error = "bad time '" + when + "'";
        return false;
      }
    } else if (when.rfind("frame=", 0) == 0) {
      e.byFrame = true;
      e.frame = std::atoi(when.c_str() + 6);
    } else {
      if (error) *error = "entry must start with t= or frame=: '" + line + "'";
      return false;
    }
    if (!(words >> e.action)) {
      if (error) *error = "entry without event: '" + line + "'";
      return false;
    }
    static const char* kActions[] = {"keydown", "keyup", "key", "mouse", "button", "joyaxis", "joybutton", "close"};
    bool known = false;
    // Only the event's name is checked; its arguments are kept as plain words, neither counted nor
    // converted here.
    for (const char* a : kActions) known = known || e.action == a;
    if (!known) {
      if (error) *error = "unknown event '" + e.action + "'";
      return false;
    }
    std::string arg;
    while (words >> arg) e.args.push_back(arg);
    events.push_back(e);
  }
  out->insert(out->end(), events.begin(), events.end());
  return true;
}

}  // namespace platform
