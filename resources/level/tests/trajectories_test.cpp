// Loading trajectories: the global rows from the index list and TRAJECT.GEN,
// the level's rows from its archive or directory, their kinds, the rewritten
// points, the version and size checks, and the releases.
#include "characters/cachettes.h"
#include "characters/perso.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/level/tests/tot_fixtures.h"
#include "resources/level/trajectories.h"
#include "tools/testing/test_dir.h"
#include "script/script_lists.h"
#include "shell/debug_stream.h"

#include "tools/testing/test_capture.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {


using Files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Writes small trajectory files into a temporary game directory, runs the loaders over them and
// checks the rows they leave in TrajectTable. InitAllTraject fills the global rows, first one for
// each name in TrajectIndexList and then those of TRAJECT.GEN, and InitLevelTrajects appends the
// level's rows after them, so a test that needs both calls them in that order. Problems show up as
// lines in DebugLines or as a thrown message that ThrownBy returns. The table, its counts and the
// hideout lists are global, so the fixture clears them around each test.
std::vector<uint8_t> ArchiveOf(const std::string& top, const std::string& sub, const Files& files) {
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = top;
  ArchiveSourceDirectory& d = roots[0].AddDirectory(sub);
  for (const auto& [name, bytes] : files) d.AddFile(name, bytes);
  return BuildArchive(roots).gtz;
}


// Gives each test its own game directory and an empty trajectory table. GlobalFiles and LevelFiles
// only prepare input; the test itself sets TrajectIndexList and calls the loaders.
class TrajectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCapturingTest();
    ReleaseAllTrajects();
    // ReleaseAllTrajects leaves the kind of a row as it was, so the kinds of an earlier test have
    // to be cleared by hand.
    for (TrajectEntry& t : TrajectTable) t.kind = 0;
    // The level loader goes on from TrajectTotalCount, so a count left over would shift its rows.
    TrajectTotalCount = GlobalTrajectCount = 0;
    TrajectIndexList.clear();
    DeleteAllCachettes();
  }
  void TearDown() override {
    ReleaseLevelTrajects();
    ReleaseAllTrajects();
    TheArchiveManager().CloseAll();
    LogHook = nullptr;
  }
  // Writes the archive and the index text and registers the archive, which InitAllTraject expects
  // to find open. The files lie under DATAS/TRAJECT, so the DIRECTORY line in gen must name that
  // path for them to be found.
  void GlobalFiles(const Files& files, const std::string& gen) {
    dir.Write("Datas/Trajects.gtz", ArchiveOf("DATAS", "TRAJECT", files));
    dir.Write("DATAS/GENs/TRAJECT.GEN", gen);
    TheArchiveManager().AddArchive("Trajects", "Datas\\Trajects.gtz", "");
  }
  // Only writes the archive. InitLevelTrajects opens it itself from the level number, so it is not
  // registered here.
  void LevelFiles(int level, const Files& files) {
    dir.Write("Datas/Trajs" + std::to_string(level) + ".gtz",
              ArchiveOf("Datas", "Trajs" + std::to_string(level), files));
  }
  TempGameDir dir;
};

TEST_F(TrajectoriesTest, GlobalRowsThenLevelRowsInOrder) {
  const auto plain = MakeTot(0x123456, {{1, 2, 3}});
  GlobalFiles({{"A.TOT", plain}, {"B.TOT", plain}, {"C.TOT", plain}, {"G0.TOT", plain}, {"G1.TOT", plain}},
              "DIRECTORY : DATAS/TRAJECT/\nMAX_TRAJECT : 2\nTRAJECT_0 :\nFILENAME : G0\nTRAJECT_1 :\nFILENAME : g1\n");
  TrajectIndexList = {"A", "B", "C"};
  InitAllTraject();
  // Only the three names of the index list count as global here, and they get kind 257. The two
  // rows from TRAJECT.GEN get kind 256 and bring the total to 5. The name "g1" finds G1.TOT, so
  // case does not matter.
  EXPECT_EQ(GlobalTrajectCount, 3);
  EXPECT_EQ(TrajectTotalCount, 5);
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(TrajectTable[row].kind, row < 3 ? 257 : 256) << row;
    EXPECT_EQ(TrajectTable[row].loaded, 1) << row;
  }
  LevelFiles(25, {{"P.TOT", plain}});
  InitLevelTrajects(25);
  EXPECT_EQ(TrajectTotalCount, 6);
  EXPECT_EQ(TrajectTable[5].kind, kTrajectOther);
  EXPECT_EQ(TrajectTable[5].loaded, 1);
  EXPECT_EQ(DebugLines, "");
}

TEST_F(TrajectoriesTest, MissingRowsKeepTheirNumberAndAMissingSectionRepeatsThePrevious) {
  const auto plain = MakeTot(0, {{1, 2, 3}});
  GlobalFiles({{"G0.TOT", plain}},
              "DIRECTORY : DATAS/TRAJECT/\nMAX_TRAJECT : 3\nTRAJECT_0 :\nFILENAME : NONE\nTRAJECT_1 :\nFILENAME : G0\n");
  TrajectIndexList = {"ABSENT"};
  InitAllTraject();
  // One name from the list and three rows from TRAJECT.GEN make 4, although ABSENT has no file and
  // TRAJECT_0 is NONE. Both keep an empty row, so the rows after them do not move up.
  EXPECT_EQ(TrajectTotalCount, 4);
  EXPECT_EQ(TrajectTable[0].loaded, 0);
  EXPECT_EQ(TrajectTable[1].loaded, 0);
  EXPECT_EQ(TrajectTable[2].kind, 256);
  EXPECT_EQ(TrajectTable[3].kind, 256);  // TRAJECT_2 absent: G0 again
  EXPECT_TRUE(TrajectTable[3].HasFile());
}

TEST_F(TrajectoriesTest, TableLimitsAndMissingDirectory) {
  GlobalFiles({}, "DIRECTORY : X/\nMAX_TRAJECT : 0\n");
  // A NONE entry uses up a row without needing a file, which makes the limit easy to reach: 249
  // rows pass and 250 do not.
  TrajectIndexList.assign(249, "NONE");
  EXPECT_EQ(ThrownBy(InitAllTraject), "");
  TrajectIndexList.assign(250, "NONE");
  EXPECT_EQ(ThrownBy(InitAllTraject), "(InitAllTraject) MAX_INIT_TRAJ REACH!!!");
  // The limit holds for both sources together: 200 names and 50 sections are 250 rows again.
  TrajectIndexList.assign(200, "NONE");
  dir.Write("DATAS/GENs/TRAJECT.GEN", "DIRECTORY : X/\nMAX_TRAJECT : 50\n");
  EXPECT_EQ(ThrownBy(InitAllTraject), "(InitAllTraject) MAX_INIT_TRAJ REACH!!!");
  TrajectIndexList.clear();
  dir.Write("DATAS/GENs/TRAJECT.GEN", "MAX_TRAJECT : 1\nTRAJECT_0 :\nFILENAME : A\n");
  EXPECT_EQ(ThrownBy(InitAllTraject), "(InitAllTraject) DIRECTORY missing in DATAS/GENs/TRAJECT.GEN");
}

TEST_F(TrajectoriesTest, BadVersionIsReportedPerFileThenStopsTheBatch) {
  GlobalFiles({{"OLD.TOT", MakeTot(0, {{0, 0, 0}}, 1005)}, {"NEW.TOT", MakeTot(0, {{0, 0, 0}}, 10000)}},
              "DIRECTORY : DATAS/TRAJECT/\nMAX_TRAJECT : 0\n");
  TrajectIndexList = {"NEW", "OLD"};
  // The exception comes only after the whole batch has been read, so every bad file gets its own
  // debug line first. Version 10000 is accepted and 1005 is not.
  EXPECT_EQ(ThrownBy(InitAllTraject), "(InitAllTraject) BAD VERSION NUMBER ON TRAJECT(s) !!!");
  EXPECT_EQ(DebugLines, "BUG VERSION TRAJECTOIRE : DATAS/TRAJECT/OLD.TOT\n");
  EXPECT_EQ(TrajectTable[1].loaded, 1);  // still loaded for the batch

  DebugLines.clear();
  // An empty list and MAX_TRAJECT 0 give a run without rows, which must pass before the same check
  // is tried on a level archive.
  TrajectIndexList.clear();
  InitAllTraject();
  LevelFiles(3, {{"OLD.TOT", MakeTot(0, {{0, 0, 0}}, 7)}});
  EXPECT_EQ(ThrownBy([] { InitLevelTrajects(3); }), "(InitLevelTrajects) BAD VERSION NUMBER ON TRAJECT(s) !!!");
  EXPECT_EQ(DebugLines, "BUG VERSION TRAJECTOIRE : Datas\\Trajs3\\OLD.TOT\n");
}

TEST_F(TrajectoriesTest, LevelKindsByColourCode) {
  // The text file is 400 bytes long, more than the 310 of a header, so it is left out for its
  // extension and not for being too short.
  LevelFiles(25, {
                     {"1OPEN.TOT", MakeTot(kTotColourPath, {{0, 100, 0}, {5, 100, 5}})},
                     {"2CLOSED.TOT", MakeTot(kTotColourPath, {{1, 50, 2}, {9, 9, 9}, {1, 50, 2}})},
                     {"3SINGLE.TOT", MakeTot(kTotColourPath, {{1, 0, 0}})},
                     {"4HIDE.TOT", MakeTot(kTotColourHideouts, {{1, 2, 3}, {4, 5, 6}})},
                     {"5HIDE.TOT", MakeTot(kTotColourHideoutsAlt, {{7, 8, 9}})},
                     {"6ATTACK.TOT", MakeTot(kTotColourAttackPositions, {{3, 3, 3}})},
                     {"7README.TXT", std::vector<uint8_t>(400, 'x')},
                 });
  InitLevelTrajects(25);
  // The archive lists its entries the other way round from the file.
  std::map<int, int> kinds;
  for (int row = 0; row < TrajectTotalCount; ++row) ++kinds[TrajectTable[row].kind];
  EXPECT_EQ(TrajectTotalCount, 6);  // the .TXT entry is not taken
  // Path files become 16 when open and 17 when the last point equals the first. A single point is
  // its own last point, so 3SINGLE counts as closed and makes two of kind 17. Both hideout colours
  // give kind 1, and attack positions give 272.
  EXPECT_EQ(kinds[16], 1);
  EXPECT_EQ(kinds[17], 2);
  EXPECT_EQ(kinds[1], 2);
  EXPECT_EQ(kinds[272], 1);
  // Each point of a hideout file makes one hideout, 2 + 1 = 3, and the attack file's single point
  // makes one attack place.
  EXPECT_EQ(HideoutCachetteCount, 3);
  EXPECT_EQ(AttackCachetteCount, 1);
  EXPECT_EQ(HideoutCachettes[0]->name[1], 9);  // the zone code's second byte
  for (int row = 0; row < TrajectTotalCount; ++row) {
    const TrajectEntry& t = TrajectTable[row];
    // The point count tells 2CLOSED from 3SINGLE, which has the same kind. Its y values become 50
    // - 20 = 30 and 9 - 20 = -11, while the second vector stays at 50 + 1 = 51.
    if (t.kind == kTrajectClosedPath && t.PointCount() == 3) {
      EXPECT_EQ(t.Position(0).y, 30.0f);  // 20 taken from every y
      EXPECT_EQ(t.Position(1).y, -11.0f);
      EXPECT_EQ(t.SecondVector(0).y, 51.0f);  // the second vector keeps its y
    }
    if (t.kind == kTrajectHideouts) {
      // Hideout points keep the y they were stored with, 2 or 8; the 20 is taken from paths only
      // among the kinds checked here.
      EXPECT_EQ(t.Position(0).y, t.PointCount() == 2 ? 2.0f : 8.0f);
    }
  }
  EXPECT_EQ(DebugLines, "");
}

// The stored quaternion has w first. Loading divides it by its length, negates x, y and z and puts
// w last: stored (0, 3, 0, 4) has length 5 and becomes x -0.6, z -0.8, w 0. A zero quaternion has
// no length to divide by and becomes the identity.
TEST_F(TrajectoriesTest, OrientationsAreNormalisedInversesOnce) {
  struct Case {
    TotPointValues stored;
    Quaternion expected;  // x, y, z, w
  } cases[] = {
      {{0, 0, 0, 2.0f, 0, 0, 0}, {-0.0f, -0.0f, -0.0f, 1.0f}},
      {{0, 0, 0, 0.0f, 0, 1.0f, 0}, {-0.0f, -1.0f, -0.0f, 0.0f}},
      {{0, 0, 0, 0.0f, 3.0f, 0, 4.0f}, {-0.6f, -0.0f, -0.8f, 0.0f}},
      {{0, 0, 0, 0.0f, 0, 0, 0}, {-0.0f, -0.0f, -0.0f, 1.0f}},  // damaged: identity
  };
  Files files;
  for (const Case& c : cases) files.push_back({"Q" + std::to_string(files.size()) + ".TOT", MakeTot(0, {c.stored})});
  GlobalFiles(files, "DIRECTORY : DATAS/TRAJECT/\nMAX_TRAJECT : 0\n");
  TrajectIndexList = {"Q0", "Q1", "Q2", "Q3"};
  InitAllTraject();
  LevelFiles(1, {{"L.TOT", MakeTot(0, {cases[1].stored})}});
  // A second pass over the global rows would negate x, y and z again and turn row 1 from y -1 back
  // to 1, so the level loader must start at its own first row.
  InitLevelTrajects(1);  // normalises only its own rows
  for (int row = 0; row < 5; ++row) {
    const Quaternion q = TrajectTable[row].Orientation(0);
    // Row 4 is the level's file, built from the same stored values as case 1.
    const Quaternion e = cases[row == 4 ? 1 : row].expected;
    EXPECT_FLOAT_EQ(q.x, e.x) << row;
    EXPECT_FLOAT_EQ(q.y, e.y) << row;
    EXPECT_FLOAT_EQ(q.z, e.z) << row;
    EXPECT_FLOAT_EQ(q.w, e.w) << row;
  }
}

TEST_F(TrajectoriesTest, DamagedFilesAreSkippedAndNamed) {
  std::vector<uint8_t> cut = MakeTot(kTotColourHideouts, {{1, 2, 3}, {4, 5, 6}});
  // Ten bytes less cut into the last point while the header still says 2, so there is room for 1
  // whole point.
  cut.resize(cut.size() - 10);
  LevelFiles(4, {{"CUT.TOT", cut}, {"TINY.TOT", std::vector<uint8_t>(20, 0)}, {"OK.TOT", MakeTot(0, {{0, 0, 0}})}});
  InitLevelTrajects(4);
  // A damaged level file takes no row and does not stop the batch. It is checked before its
  // hideouts are made, so CUT.TOT leaves none behind.
  EXPECT_EQ(TrajectTotalCount, 1);
  EXPECT_EQ(HideoutCachetteCount, 0);
  EXPECT_NE(DebugLines.find("Trajectory Datas\\Trajs4\\CUT.TOT skipped: point count 2 but room for 1 points"),
            std::string::npos)
      << DebugLines;
  EXPECT_NE(DebugLines.find("Trajectory Datas\\Trajs4\\TINY.TOT skipped: shorter than its header (20 of 310 bytes)"),
            std::string::npos)
      << DebugLines;
}

TEST_F(TrajectoriesTest, EmptyArchiveFallsBackToTheLevelDirectory) {
  dir.Write("Datas/Trajs7.gtz", BuildArchive({}).gtz);
  dir.Write("Datas/trajs7/b.tot", MakeTot(kTotColourAttackPositions, {{1, 1, 1}}));
  dir.Write("Datas/trajs7/A.TOT", MakeTot(0, {{1, 1, 1}}));
  dir.Write("Datas/trajs7/NOTES.TXT", "not a trajectory");
  dir.Write("Datas/trajs7/DIR.TOT/inner.tot", MakeTot(0, {{1, 1, 1}}));  // a directory
  InitLevelTrajects(7);
  // Only b.tot and A.TOT are taken. The extension matches in either case, and DIR.TOT is neither
  // loaded nor searched, because it is a directory.
  EXPECT_EQ(TrajectTotalCount, 2);
  EXPECT_EQ(TrajectTable[0].kind, kTrajectOther);  // A.TOT first, by name
  EXPECT_EQ(TrajectTable[1].kind, kTrajectAttackPositions);
}

TEST_F(TrajectoriesTest, MissingLevelArchiveStopsTheGame) {
  EXPECT_NE(ThrownBy([] { InitLevelTrajects(99); }).find("Trajs99.gtz"), std::string::npos);
}

TEST_F(TrajectoriesTest, LevelRowLimit) {
  // With 248 rows in use the first file takes row 248, the last one allowed, and the second one
  // throws. The row loaded before the exception stays loaded.
  TrajectTotalCount = 248;
  LevelFiles(2, {{"A.TOT", MakeTot(0, {{0, 0, 0}})}, {"B.TOT", MakeTot(0, {{0, 0, 0}})}});
  EXPECT_EQ(ThrownBy([] { InitLevelTrajects(2); }), "(LoadOneLevelTraject) MAX_INIT_TRAJ REACHED!!!");
  EXPECT_EQ(TrajectTable[248].loaded, 1);
}

TEST_F(TrajectoriesTest, ReleasesGiveBackLevelRowsThenEverything) {
  GlobalFiles({{"G.TOT", MakeTot(0, {{0, 0, 0}})}}, "DIRECTORY : DATAS/TRAJECT/\nMAX_TRAJECT : 0\n");
  TrajectIndexList = {"G"};
  InitAllTraject();
  LevelFiles(5, {{"H.TOT", MakeTot(kTotColourHideouts, {{0, 0, 0}})}, {"P.TOT", MakeTot(kTotColourPath, {{0, 0, 0}})},
                 {"O.TOT", MakeTot(0, {{0, 0, 0}})}});
  InitLevelTrajects(5);
  ASSERT_EQ(TrajectTotalCount, 4);
  // Set by hand so that the last check can show that ReleaseAllTrajects also stops the players.
  TrajectoryPlayers[3].active = 1;
  ReleaseLevelTrajects();
  // Of the four rows, the global one and the plain level row remain. The release of a level gives
  // back rows by their kind, so plain level rows wait for ReleaseAllTrajects.
  EXPECT_EQ(TrajectTotalCount, 2);  // hideouts and path given back
  EXPECT_EQ(HideoutCachetteCount, 0);
  EXPECT_EQ(HideoutCachettes[0], nullptr);
  EXPECT_EQ(TheArchiveManager().FindArchive("Leveltrajs"), nullptr);
  EXPECT_EQ(TrajectTable[0].kind, 257);
  int held = 0;
  for (const TrajectEntry& t : TrajectTable) held += t.HasFile();
  EXPECT_EQ(held, 2);  // the global row and the plain level row
  ReleaseAllTrajects();
  held = 0;
  // Adds both the file and the loaded flag of each row, so 0 means that neither is left anywhere
  // in the table.
  for (const TrajectEntry& t : TrajectTable) held += t.HasFile() + t.loaded;
  EXPECT_EQ(held, 0);
  EXPECT_EQ(TrajectTable[0].kind, 257);  // the kind stays
  EXPECT_EQ(TrajectoryPlayers[3].active, 0);
}

}  // namespace
