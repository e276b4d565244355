// Building and reading back a level's script files; see level_build.h.
#include "script/tools/level_build.h"

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "resources/mfc_archive.h"
#include "script/script_decode.h"
#include "script/script_files.h"
#include "script/tools/script_text.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Turns a source folder into a level's built files, and reads built lists back. The build runs in
// two halves: first lists.txt is parsed, the folder is checked against the script list and the
// scripts are assembled against the lists, with the results kept in memory; then the lists, the
// .cfg and the code are written. A source error therefore returns before the output folder is
// touched. Errors gain their file name on the way up, so the parser and assembler need give only a
// line and a reason.
constexpr const char* kSourceExtension = ".kvs";

bool ReadText(const fs::path& path, std::string& text, std::string* error) {
  std::string reason;
  if (platform::ReadInputFile(path.string(), text, &reason)) return true;
  *error = path.string() + ": " + reason;
  return false;
}

bool Write(const fs::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::string reason;
  if (platform::WriteFileAtomically(path.string(), bytes, &reason)) return true;
  *error = path.string() + ": " + reason;
  return false;
}

// One more than the highest once flag the code names; false with the line
// of a flag past those a level can have (the level loader refuses more, and
// the count of a flag of -1 would wrap to 0).
bool OnceFlagsUsed(const AssembledScript& script, uint32_t* needed, std::string* error) {
  const std::vector<uint32_t>& code = script.code;
  *needed = 0;
  // Steps by decoded length; flags 0 and 3 in the code leave 4 in `needed`, and no flag leaves 0.
  for (size_t pos = 0; pos < code.size();) {
    const DecodedScriptInstruction d = DecodeScriptInstruction(code.data(), code.size(), pos);
    // pieces is read only for a whole instruction with a table entry; raw words pass through here
    // too, as whatever they decode to.
    if (!d.truncated && d.info && IsOnceOpcode(d.opcode)) {
      const uint32_t flag = code[d.pieces[1].first];
      if (flag >= kMaxOnceFlags) {
        *error = "line " + std::to_string(AssembledLineAt(script, pos)) + ": once flag " + FormatScriptWord(flag) +
                 " outside 0.." + std::to_string(kMaxOnceFlags - 1) + " (the once flags a level can have)";
        return false;
      }
      *needed = std::max<uint32_t>(*needed, flag + 1u);
    }
    pos += d.length;
  }
  return true;
}

}  // namespace

// Refuses what could take the name out of its folder when joined to a path: separators, a colon,
// the dot names. The unsigned cast keeps bytes from 0x80 up out of the control character test
// where char is signed.
bool IsSafeScriptFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

bool BuildLevelScripts(const std::string& sourceDir, const std::string& outputDir,
                       std::vector<std::string>& warnings, std::string* error) {
  const fs::path source(sourceDir), output(outputDir);
  std::string text;
  if (!ReadText(source / "lists.txt", text, error)) return false;
  LevelSource level;
  if (!ParseLevelSource(text, level, error)) {
    *error = (source / "lists.txt").string() + ": " + *error;
    return false;
  }
  const std::vector<std::string>& scripts = level.lists[kScriptList];
  // Every source is a listed script.
  std::error_code ec;
  // With `ec` a folder that cannot be opened gives an empty range instead of a throw, hence the
  // check after the loop.
  for (const fs::directory_entry& e : fs::directory_iterator(source, ec)) {
    if (e.path().extension() != kSourceExtension) continue;
    const std::string stem = e.path().stem().string();
    // Catches a misspelled or forgotten source, which would otherwise be left out of the build
    // without a word.
    if (std::find(scripts.begin(), scripts.end(), stem) == scripts.end()) {
      *error = e.path().string() + ": the script is not in the [scripts] list";
      return false;
    }
  }
  if (ec) {
    *error = sourceDir + ": " + ec.message();
    return false;
  }
  std::vector<std::pair<std::string, std::vector<uint32_t>>> built;
  uint32_t onceFlags = 0;
  for (const std::string& name : scripts) {
    if (!IsSafeScriptFileName(name)) {
      *error = "script " + QuoteScriptText(name) + " cannot name a file";
      return false;
    }
    // A name listed twice is assembled once but keeps both places in the list: Main, Door, Main
    // gives two .dio files and three entries.
    if (std::any_of(built.begin(), built.end(), [&](const auto& b) { return b.first == name; })) continue;
    const fs::path file = source / (name + kSourceExtension);
    if (!ReadText(file, text, error)) return false;
    AssembledScript script;
    if (!AssembleScript(text, level.lists, script, error)) {
      *error = file.string() + ": " + *error;
      return false;
    }
    for (const std::string& w : script.warnings) warnings.push_back(file.string() + ": " + w);
    uint32_t used = 0;
    if (!OnceFlagsUsed(script, &used, error)) {
      *error = file.string() + ": " + *error;
      return false;
    }
    // Flags are counted for the level as a whole, so the largest need wins: scripts needing 2 and
    // 5 give 5.
    onceFlags = std::max(onceFlags, used);
    built.emplace_back(name, std::move(script.code));
  }
  // Only a warning: the level's own count still goes into the .cfg below.
  if (level.onceFlags && *level.onceFlags < onceFlags)
    warnings.push_back("the scripts use " + std::to_string(onceFlags) + " once flags, the level has " +
                       std::to_string(*level.onceFlags));

  const std::string levelName = "Level" + std::to_string(level.level);
  fs::create_directories(output, ec);
  LevelCfg cfg;
  cfg.magic = level.magic;
  cfg.onceFlagCount = level.onceFlags.value_or(onceFlags);
  cfg.doorSoundCapacity = level.doorSounds;
  for (const ScriptListInfo& info : kScriptLists) {
    const std::vector<std::string>& list = level.lists[size_t(info.id)];
    cfg.listCounts[size_t(info.id)] = uint32_t(list.size());
    if (!Write(output / (levelName + info.suffix), WriteIndexList(list), error)) return false;
  }
  if (!Write(output / (levelName + ".cfg"), WriteLevelCfg(cfg), error)) return false;
  for (const auto& [name, code] : built)
    if (!Write(output / (name + ".dio"), WriteDioCode(code), error)) return false;
  return true;
}

// Finding no list file is no error: the result is true with `level` still -1. After a failure
// `lists` may hold the lists read so far.
bool ReadBuiltLists(const std::string& dir, ScriptListSet& lists, int* level, std::string* error) {
  for (std::vector<std::string>& list : lists) list.clear();
  *level = -1;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (!StartsWithNoCaseAscii(name, "Level")) continue;
    size_t digits = 5;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    // 5 is the length of "Level". Level25 plus a suffix stops `digits` at 7 and yields 25;
    // allowing at most three digits keeps stoi within range.
    if (digits == 5 || digits - 5 > 3) continue;
    for (const ScriptListInfo& info : kScriptLists) {
      if (!EqualsNoCaseAscii(name.substr(digits), info.suffix)) continue;
      const int number = std::stoi(name.substr(5, digits - 5));
      // Compared as numbers, so Level7 and Level07 count as one level.
      if (*level != -1 && number != *level) {
        *error = dir + ": lists of two levels";
        return false;
      }
      *level = number;
      std::vector<uint8_t> bytes;
      std::string reason;
      if (!platform::ReadInputFile(e.path().string(), bytes, &reason)) {
        *error = e.path().string() + ": " + reason;
        return false;
      }
      try {
        lists[size_t(info.id)] = ReadIndexList(bytes.data(), bytes.size(), e.path().string());
      } catch (const ArchiveException& x) {
        *error = x.what();
        return false;
      }
    }
  }
  if (ec) {
    *error = dir + ": " + ec.message();
    return false;
  }
  return true;
}
