// Level load time by step: the demo level 25 of the demo game directory
// (KVX_GAME_DIR, else build/game) and a level ten times its size made by
// repeating the demo level's objects, zones and lights in ten places.
#include "resources/level/level_data.h"
#include "resources/level/bench_level_scenes.h"
#include "tools/testing/bench_data.h"
#include "resources/level/level_load_timings.h"

#include "platform/fake/fake_platform.h"
#include "resources/archive_manager.h"
#include "resources/level/level_tables.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void RunLoads(benchmark::State& state, const std::string& gameDir) {
  platform::fake::Use();
  char buf[4096];
  const std::string previous = getcwd(buf, sizeof buf) ? buf : ".";
  if (chdir(gameDir.c_str()) != 0) {
    state.SkipWithError("no game directory");
    return;
  }
  if (std::filesystem::exists("Datas/Gens.gtz")) TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
  double sums[10] = {};
  for (auto _ : state) {
    LoadLevelData(25, 0, 0);
    for (int i = 0; i < 10; ++i) sums[i] += LastLevelLoadTimings.seconds[i];
  }
  for (int i = 0; i < 10; ++i)
    state.counters[std::string("ms ") + kLevelLoadPhaseNames[i]] = sums[i] * 1000.0 / double(state.iterations());
  state.counters["objects"] = double(LevelRenderObject.nodes.size());
  UnloadLevelData();
  TheArchiveManager().CloseArchive("Gens");
  if (chdir(previous.c_str()) != 0) state.SkipWithError("cannot return");
}

void BM_LoadDemoLevel(benchmark::State& state) { RunLoads(state, BenchGameDir()); }

std::string BigLevelDir;

void BM_LoadDemoLevelTenTimes(benchmark::State& state) {
  if (BigLevelDir.empty()) {
    BigLevelDir = BenchWriteLevelDir(BenchTenTimes(BenchDemoLevelScene(BenchGameDir())));
  }
  RunLoads(state, BigLevelDir);
}

}  // namespace

BENCHMARK(BM_LoadDemoLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDemoLevelTenTimes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
