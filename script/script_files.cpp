// The script file formats; see script_files.h.
#include "script/script_files.h"

#include "resources/mfc_archive.h"

#include <algorithm>

std::vector<std::string> ReadIndexList(const uint8_t* data, size_t size, const std::string& fileName) {
  ArchiveReader ar(data, size, fileName);
  // Remaining is asked after the count itself is read: a count of 5 with 3 bytes left fails before
  // any string is read.
  const uint32_t count = ar.ReadCount();
  // Every string takes at least its length byte.
  if (count > ar.Remaining())
    ar.Fail(ArchiveException::kBadFormat,
            "a list of " + std::to_string(count) + " names in " + std::to_string(ar.Remaining()) + " bytes");
  // The list grows as names are read: the count alone reserves nothing.
  std::vector<std::string> entries;
  for (uint32_t i = 0; i < count; ++i) entries.push_back(ar.ReadString());
  return entries;
}

// Scripts refer to entries by position, so the order is written exactly as given.
std::vector<uint8_t> WriteIndexList(const std::vector<std::string>& entries) {
  ArchiveWriter w;
  w.WriteCount(uint32_t(entries.size()));
  for (const std::string& e : entries) w.WriteString(e);
  return w.Bytes();
}

LevelCfg ReadLevelCfg(const uint8_t* data, size_t size, const std::string& fileName) {
  ArchiveReader ar(data, size, fileName);
  LevelCfg cfg;
  cfg.magic = ar.ReadString();
  cfg.onceFlagCount = ar.ReadDword();
  // The file order is not the enum order: the first count read belongs to kScriptList and goes to
  // index 1, the second to kGenList at index 0.
  for (ScriptListId id : kLevelCfgCountOrder) cfg.listCounts[size_t(id)] = ar.ReadDword();
  cfg.doorSoundCapacity = ar.ReadDword();
  return cfg;
}

std::vector<uint8_t> WriteLevelCfg(const LevelCfg& cfg) {
  ArchiveWriter w;
  w.WriteString(cfg.magic);
  w.WriteDword(cfg.onceFlagCount);
  // Has to walk the same order table as ReadLevelCfg, or the counts would come back under other
  // lists.
  for (ScriptListId id : kLevelCfgCountOrder) w.WriteDword(cfg.listCounts[size_t(id)]);
  w.WriteDword(cfg.doorSoundCapacity);
  return w.Bytes();
}

std::vector<uint32_t> ReadDioCode(const uint8_t* data, size_t size, const std::string& fileName) {
  ArchiveReader ar(data, size, fileName);
  const uint32_t count = ar.ReadCount();
  // The product needs 64 bits: 0x40000001 words times 4 would wrap to 4 in 32 bits and pass the
  // test.
  if (uint64_t(count) * 4 > ar.Remaining())
    ar.Fail(ArchiveException::kBadFormat,
            std::to_string(count) + " code words in " + std::to_string(ar.Remaining()) + " bytes");
  // The full size can be reserved at once because the count has been held against the bytes
  // present.
  std::vector<uint32_t> code(count);
  for (uint32_t& word : code) word = ar.ReadDword();
  return code;
}

std::vector<uint8_t> WriteDioCode(const std::vector<uint32_t>& code) {
  ArchiveWriter w;
  w.WriteCount(uint32_t(code.size()));
  for (uint32_t word : code) w.WriteDword(word);
  return w.Bytes();
}
