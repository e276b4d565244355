// Level scenes for the benchmarks: the demo level 25 of a game directory,
// a level ten times its size made from it, and a throw-away game directory
// holding such a scene as level 25; the large level loaded, and places in
// its copies.
#pragma once

#include "math/vec.h"
#include "resources/scene/scene_db.h"

#include <string>

// The demo level's scene, read from the game directory's Level25.gtz; the
// program ends with an error when it cannot be read.
SceneDb BenchDemoLevelScene(const std::string& gameDir);
// Ten copies of every object, zone and light, copy k with zone codes
// "<letter k><digit>" and moved 2000 units along z.
SceneDb BenchTenTimes(const SceneDb& demo);
// A temporary game directory with LEVELS.GEN and Level25.gtz holding the
// scene; removed at exit.
std::string BenchWriteLevelDir(const SceneDb& db);
// On the fake platform, loads the ten-fold demo level from such a directory
// (which becomes the current one) as level 25; false when it holds nothing.
bool BenchLoadLargeLevel();
// A floor place for character `row` in the rooms of demo copy row % 10
// (x -1650..-750 along z -2300 + 2000 k), slot row / 10 along x.
Vec3 BenchPlaceInCopy(int row);
