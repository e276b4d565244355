// Fuzzes the script file readers: the input is read as an index list, as a
// level configuration and as a compiled script. What a reader accepts must
// write and read back the same; an accepted script is read instruction by
// instruction, checked for the machine's faults, and dumped to text that
// assembles back to the same words.
#include "resources/mfc_archive.h"
#include "script/script_decode.h"
#include "script/script_files.h"
#include "script/tools/script_dump.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const std::vector<std::string> list = ReadIndexList(data, size, "fuzz.lst");
    const std::vector<uint8_t> again = WriteIndexList(list);
    if (ReadIndexList(again.data(), again.size(), "again.lst") != list) std::abort();
  } catch (const ArchiveException&) {
  }
  try {
    const LevelCfg cfg = ReadLevelCfg(data, size, "fuzz.cfg");
    const std::vector<uint8_t> again = WriteLevelCfg(cfg);
    const LevelCfg back = ReadLevelCfg(again.data(), again.size(), "again.cfg");
    if (back.magic != cfg.magic || back.listCounts != cfg.listCounts || back.onceFlagCount != cfg.onceFlagCount ||
        back.doorSoundCapacity != cfg.doorSoundCapacity)
      std::abort();
  } catch (const ArchiveException&) {
  }
  try {
    const std::vector<uint32_t> code = ReadDioCode(data, size, "fuzz.dio");
    (void)FindScriptFault(code, "Fuzz", 8, 4);
    ScriptListSet lists;
    lists[kVarsList] = {"a", "b"};
    lists[kZoneList] = {"R1", "R 2"};
    const std::string text = DumpScript(code, &lists);
    AssembledScript back;
    std::string error;
    if (!AssembleScript(text, lists, back, &error) || back.code != code) std::abort();
  } catch (const ArchiveException&) {
  }
  return 0;
}
