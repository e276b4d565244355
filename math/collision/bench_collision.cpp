// World segment queries and sphere sweeps per second on the demo level 25
// (KVX_GAME_DIR, else build/game) and on a level ten times its size made
// from it: the shared nearest-hit query, the first-hit test, the ray query
// object and the sweep query, over a fixed set of segments spread across
// the level. Argument 0 is the demo level, 1 the large one.
#include "math/collision/last_hit.h"
#include "math/collision/ray_query.h"
#include "math/collision/sphere_sweeps.h"
#include "math/collision/world_segment_queries.h"

#include "math/frame.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_manager.h"
#include "resources/level/bench_level_scenes.h"
#include "tools/testing/bench_data.h"
#include "tools/testing/bench_random.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Segment {
  Vec3 start, end;
};

std::vector<Segment> g_segments;
int g_loadedLevel = -1;

// Loads the demo level (which 0) or the large level (which 1) from its game
// directory and spreads the segments over its object boxes.
bool LoadLevel(int which) {
  if (g_loadedLevel == which) return true;
  platform::fake::Use();
  if (g_loadedLevel != -1) UnloadLevelData();
  g_loadedLevel = -1;
  g_segments.clear();
  static std::string largeDir;
  const std::string demoDir = BenchGameDir();
  if (which == 1 && largeDir.empty()) largeDir = BenchWriteLevelDir(BenchTenTimes(BenchDemoLevelScene(demoDir)));
  const std::string gameDir = which == 1 ? largeDir : demoDir;
  if (chdir(gameDir.c_str()) != 0) return false;
  TheArchiveManager().CloseArchive("Gens");
  if (std::filesystem::exists("Datas/Gens.gtz")) TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
  LoadLevelData(25, 0, 0);
  if (ObjectBoxes.empty()) return false;
  g_loadedLevel = which;
  BBox all = ObjectBoxes[0];
  for (const BBox& b : ObjectBoxes) BBoxUnion(&all, all, b);
  uint32_t state = 12345;
  for (int i = 0; i < 1024; ++i) {
    Segment s;
    s.start = {Between(state, all.min.x, all.max.x), Between(state, all.min.y, all.max.y),
               Between(state, all.min.z, all.max.z)};
    s.end = {Between(state, all.min.x, all.max.x), Between(state, all.min.y, all.max.y),
             Between(state, all.min.z, all.max.z)};
    g_segments.push_back(s);
  }
  return true;
}

template <class Cast>
void RunSegments(benchmark::State& state, Cast cast) {
  if (!LoadLevel(int(state.range(0)))) {
    state.SkipWithError("the demo game directory is not built");
    return;
  }
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const Segment& s = g_segments[i++ & (g_segments.size() - 1)];
    hits += cast(s);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit share"] = double(hits) / double(std::max<int64_t>(1, state.iterations()));
  state.counters["objects"] = double(ObjectBoxes.size());
}

void BM_CollideSegment(benchmark::State& state) {
  RunSegments(state, [](const Segment& s) { return CollideSegment(&s.start, &s.end); });
}

void BM_CollideSegmentTwoSided(benchmark::State& state) {
  RunSegments(state, [](const Segment& s) { return CollideSegmentTwoSided(&s.start, &s.end); });
}

void BM_IsSegmentBlocked(benchmark::State& state) {
  RunSegments(state, [](const Segment& s) { return IsSegmentBlocked(&s.start, &s.end); });
}

void BM_RayQueryCast(benchmark::State& state) {
  static RayQuery query;
  RunSegments(state, [](const Segment& s) { return RayQueryCast(&query, &s.start, &s.end); });
}

// A sphere of radius 20 moved up to 100 units along each segment.
void BM_SweepSphere(benchmark::State& state) {
  static Frame mover;
  RunSegments(state, [](const Segment& s) {
    Vec3 d;
    Vec3Sub(&d, s.end, s.start);
    const float length = std::sqrt(Vec3LengthSq(d));
    if (length > 100.0f) Vec3Scale(&d, d, 100.0f / length);
    Vec3 to;
    Vec3Add(&to, s.start, d);
    FrameSetPosition(&mover, WorldFrame(), to);
    return SweepSphere(&mover, &s.start, 20.0f);
  });
}

}  // namespace

BENCHMARK(BM_CollideSegment)->Arg(0)->Arg(1);
BENCHMARK(BM_CollideSegmentTwoSided)->Arg(0)->Arg(1);
BENCHMARK(BM_IsSegmentBlocked)->Arg(0)->Arg(1);
BENCHMARK(BM_RayQueryCast)->Arg(0)->Arg(1);
BENCHMARK(BM_SweepSphere)->Arg(0)->Arg(1);
BENCHMARK_MAIN();
