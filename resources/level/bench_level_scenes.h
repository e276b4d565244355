// Level scenes for the benchmarks: the demo level 25 of a game directory,
// a level ten times its size made from it, and a throw-away game directory
// holding such a scene as level 25.
#pragma once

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
