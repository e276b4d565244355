// A level's script files read as the game reads them: the lists and the
// .cfg from the disk or the level archive, the .cfg's checks and messages,
// the level start with its "Main", the temporary-file names.
#include "script/level_script_files.h"

#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "script/level_script_data.h"
#include "script/level_scripts.h"
#include "script/script_lists.h"
#include "script/script_slots.h"
#include "script/tests/script_test_support.h"
#include "shell/fatal_error.h"
#include "tools/testing/test_capture.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One small valid level held in memory. A test changes the lists, the .cfg or the scripts first
// and then writes the files to the disk or into an archive, so both sources get the same bytes.
struct LevelFiles {
  std::array<std::vector<std::string>, kScriptListCount> lists;
  LevelCfg cfg;
  std::vector<std::pair<std::string, std::vector<uint32_t>>> scripts;

  LevelFiles() {
    // The start script is second and in lower case, so it can be found neither by its position nor
    // by an exact match with "Main".
    lists[kScriptList] = {"Other", "main"};
    lists[kCharacterList] = {"guard_01", "guard_02"};
    lists[kVarsList] = {"a", "b", "c"};
    lists[kZoneList] = {"R1"};
    scripts = {{"main", {66, 67, 0xFFFFFFFD}}, {"Other", {72}}};
    cfg.onceFlagCount = 5;
    cfg.doorSoundCapacity = 4;
    MatchCounts();
  }
  // The .cfg repeats the length of each list, and the loader stops on a difference. A test that
  // changes the length of a list calls this again, unless the difference is what it tests.
  void MatchCounts() {
    for (int id = 0; id < kScriptListCount; ++id) cfg.listCounts[size_t(id)] = uint32_t(lists[size_t(id)].size());
  }
  // The files as {name, bytes} below DATAS\Level<n>.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Files(int level) const {
    const std::string name = "Level" + std::to_string(level);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // An empty list still gets its file, with a count of 0, because a missing list file stops the
    // load.
    for (const ScriptListInfo& info : kScriptLists)
      files.emplace_back(name + info.suffix, WriteIndexList(lists[size_t(info.id)]));
    files.emplace_back(name + ".cfg", WriteLevelCfg(cfg));
    for (const auto& [script, code] : scripts) files.emplace_back(script + ".dio", WriteDioCode(code));
    return files;
  }
  void WriteToDisk(const TempGameDir& dir, int level) const {
    for (const auto& [file, bytes] : Files(level)) dir.Write("DATAS/Level" + std::to_string(level) + "/" + file, bytes);
  }
};

// Puts the text's number into the message, so a test can tell which game text was asked for
// without a text file.
std::string TextOfId(int id) { return "text " + std::to_string(id); }

}  // namespace

class LevelScriptFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptsForTest();
    // The loaders that take no argument find their directory, DATAS\Level7, through these globals.
    // InitLevelScripts sets the name itself from its argument.
    ScriptLevelNumber = 7;
    ScriptLevelName = "Level7";
  }
  void TearDown() override {
    // An archive left open would be searched before the disk in the next test. It is also closed
    // before dir_ removes the directory that holds it, as members are destroyed after TearDown.
    TheArchiveManager().CloseAll();
    SetGameTextLookup(nullptr);
  }
  TempGameDir dir_;
};

TEST_F(LevelScriptFiles, ListsAndConfigurationFromTheDisk) {
  LevelFiles files;
  files.WriteToDisk(dir_, 7);
  // Two stale values: the load must replace them with one zero for each of the three names in the
  // vars list.
  ScriptVars = {9, 9};
  LoadScriptIndexLists();
  EXPECT_EQ(ScriptIndexList, files.lists[kScriptList]);
  EXPECT_EQ(CharacterIndexList, files.lists[kCharacterList]);
  EXPECT_TRUE(GenIndexList.empty());
  EXPECT_EQ(ScriptVars, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(ScriptOnceFlags, std::vector<uint8_t>(5, 0));
  EXPECT_EQ(DoorSoundCapacity, 4u);
  // Past the end of a list, ObjectNameAt gives an empty name, while ScriptListEntry below gives a
  // null pointer.
  EXPECT_EQ(ObjectNameAt(0), "");
  EXPECT_EQ(ScriptListEntry(kZoneList, 0)->c_str(), std::string("R1"));
  EXPECT_EQ(ScriptListEntry(kZoneList, 1), nullptr);
}

TEST_F(LevelScriptFiles, TheLevelArchiveComesBeforeTheDisk) {
  LevelFiles onDisk;
  // Still one zone, so the counts match without MatchCounts. Both levels would load, and only the
  // zone names tell which source was read.
  onDisk.lists[kZoneList] = {"DISK"};
  onDisk.WriteToDisk(dir_, 7);
  LevelFiles inArchive;
  inArchive.lists[kZoneList] = {"ARCHIVE", "TWO"};
  inArchive.MatchCounts();
  ArchiveSourceDirectory root;
  root.name = "DATAS";
  // The directory is in capitals while the level is called Level7, so the lookup in the archive
  // must ignore case. The reference points into root and has to be filled before BuildArchive
  // reads root.
  ArchiveSourceDirectory& level = root.AddDirectory("LEVEL7");
  for (auto& [file, bytes] : inArchive.Files(7)) level.AddFile(file, bytes);
  dir_.Write("Datas/Level7.gtz", BuildArchive({root}).gtz);
  TheArchiveManager().AddArchive("Level", "Datas/Level7.gtz", "");
  LoadScriptIndexLists();
  EXPECT_EQ(ZoneIndexList, (std::vector<std::string>{"ARCHIVE", "TWO"}));
  LoadScriptIntoSlot("Level7", "main", 3);
  EXPECT_EQ(ScriptSlots[3].code, (std::vector<uint32_t>{66, 67, 0xFFFFFFFD}));
}

TEST_F(LevelScriptFiles, TheConfigurationChecksStopTheGameWithTheirMessages) {
  struct Case {
    const char* what;
    std::function<void(LevelFiles&)> change;
    // Empty when the load must succeed.
    std::string message;
  };
  std::vector<Case> cases = {
      {"lower-case magic", [](LevelFiles& f) { f.cfg.magic = "talvorn2.5"; }, ""},
      {"other magic", [](LevelFiles& f) { f.cfg.magic = "TALVORN2.4"; }, "Wrong program version"},
      {"one character too many", [](LevelFiles& f) { ++f.cfg.listCounts[kCharacterList]; },
       "Number of characters loaded differs"},
      {"a list file missing", [](LevelFiles& f) { f.lists[kZoneList].clear(); },
       "Unable to read the lst file DATAS\\Level7\\Level7ZoneIndex.lst"},
      {"too many once flags", [](LevelFiles& f) { f.cfg.onceFlagCount = 0xFFFFFFFF; },
       "Damaged file DATAS\\Level7\\Level7.cfg (4294967295 once flags)"},
  };
  // Adds 2 to one count at a time, leaving the others right, so the message must be the one for
  // that list. The lambda copies the id because it runs after this loop has ended.
  for (const ScriptListInfo& info : kScriptLists)
    cases.push_back({info.suffix, [id = info.id](LevelFiles& f) { f.cfg.listCounts[id] += 2; }, info.countMessage});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("DATAS");
    LevelFiles files;
    c.change(files);
    files.WriteToDisk(dir_, 7);
    // The cleared list was still written as a file with no names, so the file itself has to be
    // removed afterwards.
    if (std::string(c.what) == "a list file missing") std::filesystem::remove("DATAS/Level7/Level7ZoneIndex.lst");
    EXPECT_EQ(ThrownBy([] { LoadScriptIndexLists(); }), c.message);
  }
  // The lists of the last case stay on the disk; the .cfg alone is gone.
  std::filesystem::remove("DATAS/Level7/Level7.cfg");
  EXPECT_EQ(ThrownBy([] { CheckLevelCfg(); }), "Unable to read the cfg file DATAS\\Level7\\Level7.cfg");
}

TEST_F(LevelScriptFiles, TheLevelStartRunsMainAsTheListSpellsIt) {
  LevelFiles files;
  files.WriteToDisk(dir_, 7);
  // Leftovers of an earlier level: a running script, a pending level change, the sound switch and
  // a temporary name. The start has to clear them all.
  ScriptSlots[5].name = "Old";
  ScriptSlots[5].runState = kScriptRunning;
  LevelChangeRequested = 1;
  AnimSounds2D = 1;
  TempFileTable[3] = {1, "~Level3.di~"};
  InitLevelScripts(7);
  EXPECT_EQ(ScriptSlots[0].name, "main");
  EXPECT_EQ(ScriptSlots[0].runState, kScriptRunning);
  EXPECT_EQ(ScriptSlots[0].code.size(), 3u);
  EXPECT_EQ(ScriptSlots[5].runState, kScriptFree);
  EXPECT_EQ(LevelChangeRequested, 0);
  EXPECT_EQ(AnimSounds2D, 0);
  EXPECT_EQ(TempFileTable[3].used, 0);
  // The table is indexed by level number, so level 7 takes entry 7 and the entry of level 3 is
  // emptied.
  EXPECT_EQ(TempFileTable[7].used, 1);
  EXPECT_EQ(TempFileTable[7].name, "~Level7.di~");
  EXPECT_NE(DebugLines.find("Level7: script main started in slot 0"), std::string::npos) << DebugLines;
}

TEST_F(LevelScriptFiles, LevelsFrom32OnRecordNoTemporaryName) {
  LevelFiles files;
  files.WriteToDisk(dir_, 40);
  // SetUp left the globals at level 7, so the name checked next can only come from the argument.
  InitLevelScripts(40);
  EXPECT_EQ(ScriptLevelName, "Level40");
  for (const TempFileEntry& e : TempFileTable) EXPECT_EQ(e.used, 0);
  EXPECT_EQ(ScriptSlots[0].name, "main");
}

TEST_F(LevelScriptFiles, MissingScriptsStopTheGame) {
  LevelFiles files;
  // "Mainly" begins with the wanted name, which is not enough: the whole name has to match.
  files.lists[kScriptList] = {"Other", "Mainly"};
  files.MatchCounts();
  files.WriteToDisk(dir_, 7);
  SetGameTextLookup(&TextOfId);
  EXPECT_EQ(ThrownBy([] { InitLevelScripts(7); }), "text 1700006");
  // LoadScriptIntoSlot reports the file it could not open in its own words, even with a text
  // lookup set.
  EXPECT_EQ(ThrownBy([] { LoadScriptIntoSlot("Level7", "Absent", 1); }),
            "Unable to open the dio file DATAS\\Level7\\Absent.dio");
}

TEST_F(LevelScriptFiles, TemporaryFilesThatExistAreDeletedAtShutdown) {
  dir_.Write("~Level7.di~", std::string_view("x"));
  TempFileTable[7] = {1, "~Level7.di~"};
  // Deleting has to get past an entry whose file does not exist.
  TempFileTable[8] = {1, "~Level8.di~"};  // never written
  DeleteTempFiles();
  EXPECT_FALSE(std::filesystem::exists("~Level7.di~"));
}

TEST_F(LevelScriptFiles, TheDoorSoundTableGrowsPastItsCapacity) {
  // Room for one door: door 9 makes the table grow to two entries, and the second call for door 4
  // changes its kind from 0 to 15 without adding a third.
  DoorSoundCapacity = 1;
  SetDoorSound(4, 0);
  SetDoorSound(9, 15);
  SetDoorSound(4, 15);  // a door with an entry keeps its one entry
  ASSERT_EQ(DoorSoundTable.size(), 2u);
  EXPECT_EQ(DoorSoundTable[0].door, 4);
  EXPECT_EQ(DoorSoundTable[0].kind, 15);
  EXPECT_EQ(DoorSoundTable[1].door, 9);
  FreeDoorSoundTable();
  EXPECT_TRUE(DoorSoundTable.empty());
  // Freeing resets the capacity too, not just the entries.
  EXPECT_EQ(DoorSoundCapacity, 0u);
}
