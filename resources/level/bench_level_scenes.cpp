// Level scenes the benchmarks load: the demo level and a ten-fold copy,
// and that copy loaded as the current level.
#include "resources/level/bench_level_scenes.h"

#include "platform/atomic_file.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "resources/scene/scene_file.h"
#include "resources/scene/scene_writer.h"
#include "shell/config/config_settings.h"
#include "tools/testing/bench_data.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The demo level's scene, read from its archive.
SceneDb BenchDemoLevelScene(const std::string& gameDir) {
  char buf[4096];
  const std::string previous = getcwd(buf, sizeof buf) ? buf : ".";
  SceneDb db;
  // The archive path below is relative, so the process has to stand in the game directory while
  // the archive is read.
  if (chdir(gameDir.c_str()) != 0) BenchDataError("cannot enter " + gameDir);
  ArchiveManager& archives = TheArchiveManager();
  archives.AddArchive("Level", "Datas/Level25.gtz", "");
  archives.SelectArchive("Level");
  OpenSceneFile("DATAS\\LEVEL25\\LEVEL25.DB", db);
  archives.CloseArchive("Level");
  if (chdir(previous.c_str()) != 0) BenchDataError("cannot return to " + previous);
  // An empty scene is the sign that nothing was read; stopping here keeps a benchmark from timing
  // an empty level.
  if (db.nodes.empty()) BenchDataError("the demo level scene of " + gameDir + " holds no objects");
  return db;
}

// Copy k of every object, with zone codes "<letter k><digit>" and moved
// 2000 units along z per copy.
SceneDb BenchTenTimes(const SceneDb& demo) {
  SceneDb big;
  big.version = demo.version;
  big.header = demo.header;
  // Materials are taken over once and shared by the ten copies; only meshes, nodes and lights are
  // multiplied.
  big.materials = demo.materials;
  for (int k = 0; k < 10; ++k) {
    auto rename = [k](std::string name) {
      // A zone code is an r or R followed by a digit, looked for at positions 0 and 7 only. With k
      // = 1, "R1_ABCDR2" becomes "b1_ABCDb2"; a name too short for the second position keeps its
      // tail.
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
      // The mesh name goes through the same renaming and suffix as the meshes above, so each node
      // refers to the mesh of its own copy.
      n.meshName = rename(node.meshName) + "_" + std::to_string(k);
      n.position.z += 2000.0f * float(k);
      big.nodes[n.name] = n;
    }
    for (const auto& [key, light] : demo.lights) {
      SceneLightRecord l = light;
      // "Ambient" keeps its name, so the ten copies fall on one map key and a single ambient light
      // remains. Other lights get a suffix, as in "Lamp_3", and stay apart.
      if (l.name != "Ambient") l.name += "_" + std::to_string(k);
      l.position.z += 2000.0f * float(k);
      big.lights[l.name] = l;
    }
  }
  return big;
}

// A game directory holding level 25 with this scene.
std::string BenchWriteLevelDir(const SceneDb& db) {
  // The process id keeps benchmarks running side by side out of each other's directory, and
  // repeated calls in one process write to the same one.
  const std::string dir = (std::filesystem::temp_directory_path() / ("kvx_bench_level_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir + "/Datas/GENs");
  std::ofstream(dir + "/Datas/GENs/LEVELS.GEN") << "LEVEL_25 :\nL_FILENAME : DATAS\\LEVEL25\\LEVEL25.MAX\n";
  ArchiveSourceDirectory root;
  root.name = "DATAS";
  root.AddDirectory("LEVEL25").AddFile("LEVEL25.DB", WriteSceneDb(db));
  std::string error;
  platform::WriteFileAtomically(dir + "/Datas/Level25.gtz", BuildArchive({root}).gtz, &error);
  // The exit handler is registered on the first call only. It reads the static string when it
  // runs, since a lambda passed to atexit cannot capture dir.
  static std::string removeAtExit;
  if (removeAtExit.empty()) std::atexit([] { std::filesystem::remove_all(removeAtExit); });
  removeAtExit = dir;
  return dir;
}

bool BenchLoadLargeLevel() {
  platform::fake::Use();
  const std::string largeDir = BenchWriteLevelDir(BenchTenTimes(BenchDemoLevelScene(BenchGameDir())));
  // The working directory is not restored, because the level's data paths are relative to it.
  if (chdir(largeDir.c_str()) != 0) return false;
  LoadLevelData(25, 0, 0);
  return !ObjectBoxes.empty();
}

// Row 37 is copy 7, slot 3: x = -1650 + 420 = -1230 and z = -2300 + 14000 + 60 = 11760. Odd and
// even slots stand 60 units to either side of the row's middle line. Rows 0 to 69 keep x at or
// below -810.
Vec3 BenchPlaceInCopy(int row) {
  const int copy = row % 10;
  const int slot = row / 10;
  return Vec3{-1650.0f + 140.0f * float(slot), 0.0f, -2300.0f + 2000.0f * float(copy) + (slot % 2 ? 60.0f : -60.0f)};
}
