// The trajectory table: every loaded trajectory file of the run (the
// global ones a level names in its index list and in TRAJECT.GEN, then the
// level's own from its Trajs<n> archive), addressed by row, with the uses
// their colour codes give them (paths, hideouts, attack positions).
#pragma once

#include "math/vec.h"
#include "resources/level/tot_file.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kTrajectRowCount = 250;
// The rows ReleaseLevelTrajects looks at.
inline constexpr int kLevelTrajectScanRows = 100;

enum TrajectKind : uint16_t {
  kTrajectOther = 0,
  kTrajectHideouts = 1,
  kTrajectOpenPath = 16,
  kTrajectClosedPath = 17,
  kTrajectFromGen = 256,
  kTrajectFromIndexList = 257,
  kTrajectAttackPositions = 272,
};

struct TrajectEntry {
  uint16_t kind = 0;
  int32_t loaded = 0;
  // The whole file and a spare zero byte; checked against its point count
  // when loaded. Empty when no file is held.
  std::vector<uint8_t> file;

  bool HasFile() const { return !file.empty(); }
  int PointCount() const { return HasFile() ? TotReadInt(file.data(), kTotPointCountOffset) : 0; }
  int32_t Version() const { return TotReadInt(file.data(), kTotVersionOffset); }
  int32_t Colour() const { return TotReadInt(file.data(), kTotColourOffset); }
  uint8_t HideoutParameter(int i) const { return file[kTotHideoutParamOffset + i]; }
  // The trajectory's name: the text from the hideout bytes on (its first
  // two letters are the zone code) up to its end or the colour code.
  std::string Name() const;
  TotPlayerSettings PlayerSettings() const { return ReadTotPlayerSettings(file.data()); }
  float PointWord(int point, int word) const { return TotReadFloat(file.data(), TotPointWordOffset(point, word)); }
  void SetPointWord(int point, int word, float v) { TotWriteFloat(file.data(), TotPointWordOffset(point, word), v); }
  Vec3 Position(int point) const {
    return {PointWord(point, kTotPositionWord), PointWord(point, kTotPositionWord + 1),
            PointWord(point, kTotPositionWord + 2)};
  }
  Vec3 SecondVector(int point) const {
    return {PointWord(point, kTotSecondWord), PointWord(point, kTotSecondWord + 1),
            PointWord(point, kTotSecondWord + 2)};
  }
  // After NormalizeTrajectQuats: the engine's (x, y, z, w) order.
  Quaternion Orientation(int point) const {
    return {PointWord(point, kTotOrientationWord), PointWord(point, kTotOrientationWord + 1),
            PointWord(point, kTotOrientationWord + 2), PointWord(point, kTotOrientationWord + 3)};
  }
};

extern TrajectEntry TrajectTable[kTrajectRowCount];
// Names of the level's TrajectIndex.lst: GlobalTrajectCount of them.
extern int GlobalTrajectCount;
// Rows in use: the global rows, then the level's.
extern int TrajectTotalCount;
// The row of the level's first trajectory; the slow-motion camera counts
// its trajectories from it.
extern int LevelTrajectOffset;

void InitAllTraject();
void InitLevelTrajects(int level);
// Loads one level trajectory file into the next row; sets `badVersion`
// when the file's version is not one the game knows.
void LoadOneLevelTraject(int& badVersion, const std::string& path);
void NormalizeTrajectQuats(int first, int count);
// Takes 20 from the y of every point of the row.
void LowerTrajectPoints(int row);
// Frees every row's file and stops the players; the missing rows already
// reported are forgotten (a new level reports them again).
void ReleaseAllTrajects();
void ClearTrajectoryPlayers();
// True the first time `row` is found without a trajectory since the rows
// were last released: a caller that retries every frame (the dead hero's
// camera) reports the row once.
bool FirstMissingTrajectNotice(int row);
// The level's hideouts and trajectories, before a level is loaded again.
void ReleaseLevelTrajects();
