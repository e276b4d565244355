// Level load time by step: the demo level 25 of the demo game directory
// (KVX_GAME_DIR, else build/game) and a level ten times its size made by
// repeating the demo level's objects, zones and lights in ten places.
#include "resources/level/level_data.h"
#include "resources/level/level_load_timings.h"

#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/scene/model_load_scope.h"
#include "resources/scene/scene_file.h"
#include "resources/scene/scene_writer.h"
#include "shell/game/state/global_state.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string DemoGameDir() {
  const char* dir = std::getenv("KVX_GAME_DIR");
  return std::filesystem::absolute(dir ? dir : "build/game").string();
}

// The demo level's scene, read from its archive.
SceneDb DemoScene(const std::string& gameDir) {
  char buf[4096];
  const std::string previous = getcwd(buf, sizeof buf) ? buf : ".";
  SceneDb db;
  if (chdir(gameDir.c_str()) != 0) return db;
  ArchiveManager& archives = TheArchiveManager();
  archives.AddArchive("Level", "Datas/Level25.gtz", "");
  archives.SelectArchive("Level");
  OpenSceneFile("DATAS\\LEVEL25\\LEVEL25.DB", db);
  archives.CloseArchive("Level");
  if (chdir(previous.c_str()) != 0) db.Clear();
  return db;
}

// Copy k of every object, with zone codes "<letter k><digit>" and moved
// 2000 units along z per copy.
SceneDb TenTimes(const SceneDb& demo) {
  SceneDb big;
  big.version = demo.version;
  big.header = demo.header;
  big.materials = demo.materials;
  for (int k = 0; k < 10; ++k) {
    auto rename = [k](std::string name) {
      for (size_t at : {size_t(0), size_t(7)})
        if (name.size() > at + 1 && (name[at] == 'r' || name[at] == 'R') && name[at + 1] >= '0' && name[at + 1] <= '9')
          name[at] = char('a' + k);
      return name;
    };
    for (const auto& [key, mesh] : demo.meshes) {
      SceneMesh m = mesh;
      m.name = rename(mesh.name) + "_" + std::to_string(k);
      big.meshes[m.name] = m;
    }
    for (const auto& [key, node] : demo.nodes) {
      SceneNode n = node;
      n.name = rename(node.name) + "_" + std::to_string(k);
      n.meshName = rename(node.meshName) + "_" + std::to_string(k);
      n.position.z += 2000.0f * float(k);
      big.nodes[n.name] = n;
    }
    for (const auto& [key, light] : demo.lights) {
      SceneLightRecord l = light;
      if (l.name != "Ambient") l.name += "_" + std::to_string(k);
      l.position.z += 2000.0f * float(k);
      big.lights[l.name] = l;
    }
  }
  return big;
}

// A game directory holding level 25 with this scene.
std::string WriteLevelDir(const SceneDb& db) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("kvx_bench_level_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir + "/Datas/GENs");
  std::ofstream(dir + "/Datas/GENs/LEVELS.GEN") << "LEVEL_25 :\nL_FILENAME : DATAS\\LEVEL25\\LEVEL25.MAX\n";
  ArchiveSourceDirectory root;
  root.name = "DATAS";
  root.AddDirectory("LEVEL25").AddFile("LEVEL25.DB", WriteSceneDb(db));
  std::string error;
  WriteFileAtomically(dir + "/Datas/Level25.gtz", BuildArchive({root}).gtz, &error);
  return dir;
}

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

void BM_LoadDemoLevel(benchmark::State& state) { RunLoads(state, DemoGameDir()); }

std::string BigLevelDir;
void RemoveBigLevelDir() { std::filesystem::remove_all(BigLevelDir); }

void BM_LoadDemoLevelTenTimes(benchmark::State& state) {
  if (BigLevelDir.empty()) {
    BigLevelDir = WriteLevelDir(TenTimes(DemoScene(DemoGameDir())));
    std::atexit(RemoveBigLevelDir);
  }
  RunLoads(state, BigLevelDir);
}

}  // namespace

BENCHMARK(BM_LoadDemoLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDemoLevelTenTimes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
