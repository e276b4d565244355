// The level's script files read as the game reads them; see
// level_script_files.h.
#include "script/level_script_files.h"

#include "platform/ascii.h"
#include "platform/input_file.h"
#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "resources/mfc_archive.h"
#include "script/level_script_data.h"
#include "script/script_lists.h"
#include "shell/fatal_error.h"

// The id is used directly as an index, so kScriptLists must keep its rows in ScriptListId order.
std::string ScriptListPath(const std::string& levelName, ScriptListId id) {
  return "DATAS\\" + levelName + "\\" + levelName + kScriptLists[size_t(id)].suffix;
}

std::string LevelCfgPath(const std::string& levelName) {
  return "DATAS\\" + levelName + "\\" + levelName + ".cfg";
}

std::string ScriptDioPath(const std::string& levelName, const std::string& scriptName) {
  return "DATAS\\" + levelName + "\\" + scriptName + ".dio";
}

std::optional<std::vector<uint8_t>> ReadScriptFileBytes(const std::string& path) {
  if (ArchiveTree* tree = TheArchiveManager().CurrentTree()) {
    // The pointer is tested, not the size: an empty archive entry counts as found and the disk is
    // not tried.
    if (std::vector<uint8_t>* data = tree->GetEntryData(path)) {
      std::vector<uint8_t> bytes;
      bytes.swap(*data);  // the entry keeps no copy
      return bytes;
    }
  }
  DataFileHandle file = OpenDataFileRaw(path);
  std::vector<uint8_t> bytes;
  // A failed open and a failed read end alike, so a partly read file never reaches the parsers.
  if (!file || !platform::ReadToEnd(file.get(), bytes)) return std::nullopt;
  return bytes;
}

namespace {

std::vector<uint8_t> ReadOrFail(const std::string& path, const char* message) {
  std::optional<std::vector<uint8_t>> bytes = ReadScriptFileBytes(path);
  // The dereference below relies on RaiseGameError not returning.
  if (!bytes) RaiseGameError(0, message + path);
  return std::move(*bytes);
}

}  // namespace

void LoadScriptIndexLists() {
  // Must come before the first read, since ReadScriptFileBytes looks only in the current tree.
  TheArchiveManager().SelectArchive("Level");
  for (const ScriptListInfo& info : kScriptLists) {
    std::vector<std::string>& list = ScriptIndexListById(info.id);
    list.clear();
    const std::string path = ScriptListPath(ScriptLevelName, info.id);
    const std::vector<uint8_t> bytes = ReadOrFail(path, "Unable to read the lst file ");
    list = ReadIndexList(bytes.data(), bytes.size(), path);
  }
  // Comes last because it compares the .cfg's counts with the lists just filled and sizes
  // ScriptVars from one of them.
  CheckLevelCfg();
}

void CheckLevelCfg() {
  const std::string path = LevelCfgPath(ScriptLevelName);
  const std::vector<uint8_t> bytes = ReadOrFail(path, "Unable to read the cfg file ");
  const LevelCfg cfg = ReadLevelCfg(bytes.data(), bytes.size(), path);
  if (!EqualsNoCaseAscii(cfg.magic, kLevelCfgMagic)) RaiseGameError(0, "Wrong program version");
  // The bound is checked before the assign below, so a damaged count cannot ask for a huge
  // allocation.
  if (cfg.onceFlagCount > kMaxOnceFlags)
    throw ArchiveException(ArchiveException::kBadFormat, path, std::to_string(cfg.onceFlagCount) + " once flags");
  // With several mismatches, this order decides whose message is raised first.
  for (ScriptListId id : kLevelCfgCountOrder) {
    if (cfg.listCounts[size_t(id)] != ScriptIndexListById(id).size())
      RaiseGameError(0, kScriptLists[size_t(id)].countMessage);
  }
  // assign rewrites every element, so no value of the previous level survives even when the sizes
  // are equal. The number of variables comes from their name list, the number of once flags from
  // the .cfg.
  ScriptOnceFlags.assign(cfg.onceFlagCount, 0);
  ScriptVars.assign(VarsIndexList.size(), 0);
  DoorSoundTable.clear();
  DoorSoundCapacity = cfg.doorSoundCapacity;
}
