// The level's script files as they lie on disk, in the MFC archive layout:
// the fourteen index lists (.lst, .dbg), the level configuration (.cfg) and
// the compiled scripts (.dio). The readers check every count against the
// bytes they have and throw an ArchiveException naming the file; the
// writers give the bytes the readers take. The game, the tool and the fuzz
// targets share them; what the game does with the values is elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The fourteen lists, in the order the level start reads them.
enum ScriptListId : int {
  kGenList,
  kScriptList,
  kTrajectList,
  kCharacterList,
  kSampleList,
  kZoneList,
  kVarsList,
  kRoomList,
  kZoneFileList,
  kObjectList,
  kSfxScriptList,
  kSfxNameList,
  kActionPointList,
  kCharActionPointList,
  kScriptListCount
};

struct ScriptListInfo {
  ScriptListId id;
  // The file name after the level name ("Level25" + suffix).
  const char* suffix;
  // The section of the tool's source form.
  const char* section;
  // The fatal message when the .cfg counts otherwise.
  const char* countMessage;
};
inline constexpr std::array<ScriptListInfo, kScriptListCount> kScriptLists = {{
    {kGenList, "GenIndex.lst", "gens", "Number of gen files loaded differs"},
    {kScriptList, "ScriptIndex.lst", "scripts", "Number of scripts loaded differs"},
    {kTrajectList, "TrajectIndex.lst", "trajectories", "Number of trajectories loaded differs"},
    {kCharacterList, "CharacterIndex.lst", "characters", "Number of characters loaded differs"},
    {kSampleList, "SampleIndex.lst", "samples", "Number of samples loaded differs"},
    {kZoneList, "ZoneIndex.lst", "zones", "Number of zones loaded differs"},
    {kVarsList, "VarsIndex.dbg", "vars", "Number of vars loaded differs"},
    {kRoomList, "RoomIndex.lst", "rooms", "Number of rooms loaded differs"},
    {kZoneFileList, "ZoneFileIndex.lst", "zonefiles", "Number of Zone Files loaded differs"},
    {kObjectList, "ObjectIndex.lst", "objects", "Number of objects loaded differs"},
    {kSfxScriptList, "SfxScriptIndex.lst", "sfxscripts", "Number of sfx script names loaded differs"},
    {kSfxNameList, "SfxNamesIndex.lst", "sfxnames", "Number of sfx names loaded differs"},
    {kActionPointList, "ActionPointIndex.lst", "actionpoints", "Number of action point loaded differs"},
    {kCharActionPointList, "CharacterActionPointIndex.lst", "characteractionpoints",
     "Number of Character action point loaded differs"},
}};
static_assert([] {
  for (int i = 0; i < kScriptListCount; ++i)
    if (kScriptLists[size_t(i)].id != i) return false;
  return true;
}());

// The order of the list counts in the .cfg (its items 3 to 16).
inline constexpr std::array<ScriptListId, kScriptListCount> kLevelCfgCountOrder = {
    kScriptList,      kGenList,  kSampleList,   kTrajectList, kCharacterList, kZoneList,      kActionPointList,
    kCharActionPointList, kVarsList, kRoomList, kZoneFileList, kObjectList, kSfxScriptList, kSfxNameList,
};

// The program version the .cfg names (compared without regard to case).
inline constexpr const char* kLevelCfgMagic = "TALVORN2.5";

// More once flags than this is a damaged .cfg, not a level (the level
// loader refuses it; the script builder never writes it).
inline constexpr uint32_t kMaxOnceFlags = 1u << 20;

struct LevelCfg {
  std::string magic = kLevelCfgMagic;
  uint32_t onceFlagCount = 0;
  std::array<uint32_t, kScriptListCount> listCounts{};  // by ScriptListId
  uint32_t doorSoundCapacity = 0;
};

// A list: a count, then that many strings; what follows is not read.
std::vector<std::string> ReadIndexList(const uint8_t* data, size_t size, const std::string& fileName);
std::vector<uint8_t> WriteIndexList(const std::vector<std::string>& entries);

// The configuration: the magic string and sixteen uint32 values; what
// follows is not read. The magic and the counts are not judged here.
LevelCfg ReadLevelCfg(const uint8_t* data, size_t size, const std::string& fileName);
std::vector<uint8_t> WriteLevelCfg(const LevelCfg& cfg);

// A script: a count, then that many code words; what follows is not read.
std::vector<uint32_t> ReadDioCode(const uint8_t* data, size_t size, const std::string& fileName);
std::vector<uint8_t> WriteDioCode(const std::vector<uint32_t>& code);
