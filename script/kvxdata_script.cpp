// kvxdata script: a level's scripts in the tool's text form.
//   script build SRCDIR OUTDIR      lists.txt and the .kvs sources into the
//                                   fourteen lists, the .cfg and the .dio files
//   script dump FILE [--lists DIR]  a .dio as text (names from the lists of
//                                   DIR), a .lst or .dbg as its entries, a .cfg
//                                   as the settings of lists.txt (with DIR's
//                                   lists, the whole lists.txt)
//   script check GAMEDIR N          loads level N's script files as the game
//                                   does and reads every script to its end
// Exit 0 on success, 1 when the data are wrong (the game's message is
// printed), 3 on a usage error.
#include "platform/ascii.h"
#include "platform/fake/fake_platform.h"
#include "platform/input_file.h"
#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "resources/mfc_archive.h"
#include "script/level_script_data.h"
#include "script/level_scripts.h"
#include "script/script_decode.h"
#include "script/script_lists.h"
#include "script/script_slots.h"
#include "script/tools/level_build.h"
#include "script/tools/script_dump.h"
#include "script/tools/script_text.h"
#include "shell/fatal_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <string>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata script build SRCDIR OUTDIR\n"
               "       kvxdata script dump FILE [--lists DIR]\n"
               "       kvxdata script check GAMEDIR N\n");
  return 3;
}

int Error(const std::string& text) {
  std::fprintf(stderr, "kvxdata script: %s\n", text.c_str());
  return 1;
}

bool EndsWith(const std::string& name, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return name.size() >= n && EqualsNoCaseAscii(std::string_view(name).substr(name.size() - n), suffix);
}

int Build(const char* source, const char* output) {
  std::vector<std::string> warnings;
  std::string error;
  const bool ok = BuildLevelScripts(source, output, warnings, &error);
  for (const std::string& w : warnings) std::fprintf(stderr, "kvxdata script: warning: %s\n", w.c_str());
  return ok ? 0 : Error(error);
}

int Dump(const std::string& file, const char* listsDir) {
  ScriptListSet lists;
  int level = -1;
  std::string error;
  if (listsDir && !ReadBuiltLists(listsDir, lists, &level, &error)) return Error(error);
  std::vector<uint8_t> bytes;
  if (!platform::ReadInputFile(file, bytes, &error)) return Error(file + ": " + error);
  try {
    if (EndsWith(file, ".dio")) {
      std::fputs(DumpScript(ReadDioCode(bytes.data(), bytes.size(), file), listsDir ? &lists : nullptr).c_str(),
                 stdout);
    } else if (EndsWith(file, ".lst") || EndsWith(file, ".dbg")) {
      for (const std::string& e : ReadIndexList(bytes.data(), bytes.size(), file))
        std::printf("%s\n", IsPlainScriptName(e) ? e.c_str() : QuoteScriptText(e).c_str());
    } else if (EndsWith(file, ".cfg")) {
      const LevelCfg cfg = ReadLevelCfg(bytes.data(), bytes.size(), file);
      LevelSource source;
      const std::string name = file.substr(file.find_last_of('/') + 1);
      source.level = level;
      if (level < 0 && StartsWithNoCaseAscii(name, "Level")) source.level = std::atoi(name.c_str() + 5);
      source.magic = cfg.magic;
      source.onceFlags = cfg.onceFlagCount;
      source.doorSounds = cfg.doorSoundCapacity;
      if (listsDir) source.lists = lists;
      std::fputs(FormatLevelSource(source).c_str(), stdout);
      // Counts that the lists do not match are the game's fatal errors.
      for (ScriptListId id : kLevelCfgCountOrder)
        if (listsDir && cfg.listCounts[size_t(id)] != lists[size_t(id)].size())
          std::fprintf(stderr, "kvxdata script: warning: %s\n", kScriptLists[size_t(id)].countMessage);
    } else {
      return Error(file + ": not a .dio, .lst, .dbg or .cfg file");
    }
  } catch (const ArchiveException& e) {
    return Error(e.what());
  }
  return 0;
}

std::string GameText(int id) { return "game text " + std::to_string(id); }

int Check(const char* gameDir, int level) {
  if (chdir(gameDir) != 0) {
    std::fprintf(stderr, "kvxdata script: cannot enter %s: %s\n", gameDir, std::strerror(errno));
    return 3;
  }
  platform::fake::Use();
  SetGameTextLookup(&GameText);
  try {
    const std::string archive = "Datas/Level" + std::to_string(level) + ".gtz";
    if (GetDataFileSize(archive) != 0) TheArchiveManager().AddArchive("Level", archive, "");
    InitLevelScripts(level);
    size_t words = 0;
    std::set<std::string> done;
    for (const std::string& name : ScriptIndexList) {
      if (!done.insert(name).second) continue;
      LoadScriptIntoSlot(ScriptLevelName, name, 1);
      const std::vector<uint32_t>& code = ScriptSlots[1].code;
      words += code.size();
      const std::string fault = FindScriptFault(code, name, ScriptVars.size(), ScriptOnceFlags.size());
      if (!fault.empty()) return Error(fault);
    }
    std::printf("%s: %zu scripts, %zu code words, %zu variables, %zu once flags, door sounds %u\n",
                ScriptLevelName.c_str(), done.size(), words, ScriptVars.size(), ScriptOnceFlags.size(),
                DoorSoundCapacity);
    for (const ScriptListInfo& info : kScriptLists)
      std::printf("  %s %zu\n", info.section, ScriptIndexListById(info.id).size());
  } catch (const std::exception& e) {
    return Error(e.what());
  }
  return 0;
}

}  // namespace

int KvxdataCommand_script(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
  if (command == "dump" && argc == 3) return Dump(argv[2], nullptr);
  if (command == "dump" && argc == 5 && std::strcmp(argv[3], "--lists") == 0) return Dump(argv[2], argv[4]);
  if (command == "check" && argc == 4) {
    char* end = nullptr;
    errno = 0;
    const long level = std::strtol(argv[3], &end, 10);
    if (errno || end == argv[3] || *end || level < 0 || level > 255) return Usage();
    return Check(argv[2], int(level));
  }
  return Usage();
}
