// Test levels built in code.
#include "resources/level/tests/level_fixture.h"

#include "platform/atomic_file.h"
#include "resources/archive_builder.h"
#include "resources/scene/scene_writer.h"
#include "script/script_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

// Corner i takes its signs from the bits of i: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
// (binary 101) is thus (+x, -y, +z). The index list below depends on this numbering.
SceneMesh MakeBoxMesh(const std::string& name, Vec3 half) {
  SceneMesh m;
  m.rec = kSceneMeshRecordVersion;
  m.name = name;
  for (int i = 0; i < 8; ++i)
    m.vertices.push_back(Vec3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z});
  // Two triangles per side, in the order -z, +z, -y, +y, -x, +x. All are wound so that the
  // right-hand cross product of their edges points into the box; a changed triangle must keep that
  // winding.
  m.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
               2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  m.vertexCount = 8;
  m.faceCount = 12;
  m.cornerCount = 36;
  m.faceWalls.assign(12, 0);
  m.materialNames = {"Stone"};
  m.materialFaceCounts = {12};
  // Centre, radius of the sphere around the box, three axes, then the half sizes. Half sizes (2,
  // 1, 2) give a radius of sqrt(4 + 1 + 4) = 3.
  m.placement = {0, 0, 0, std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z),
                 1, 0, 0, 0, 1, 0, 0, 0, 1, half.x, half.y, half.z};
  return m;
}

SceneNode MakeLevelNode(const std::string& name, const std::string& mesh, Vec3 position) {
  SceneNode n;
  n.rec = kSceneNodeRecordVersion;
  n.name = name;
  n.kindName = "mesh";
  n.meshName = mesh;
  n.position = position;
  return n;
}

SceneNode MakeChildNode(const std::string& name, const std::string& parent, const std::string& mesh,
                        uint32_t flags) {
  SceneNode n;
  n.rec = kSceneNodeRecordVersion;
  n.name = name;
  // Any nonzero flags value picks the skeleton kind, not just 1.
  n.kindName = flags ? "skeleton" : "mesh";
  n.meshName = mesh;
  n.parentName = parent;
  n.flags = flags;
  return n;
}

SceneDb MakeTestLevelScene() {
  SceneDb db;
  db.header = kSceneDbHeaderTag;
  db.version = kSceneDbMaxVersion;
  struct Object {
    const char* mesh;
    Vec3 position;
    Vec3 half;
  };
  // The load tests address objects by their index here and expect zones and flags that follow from
  // the mesh names, so inserting or reordering rows shifts their expected tables.
  const Object objects[] = {
      {"aa_sol_part", {0, 0, 0}, {50, 1, 50}},    {"bb_sol_part", {100, 0, 0}, {50, 1, 50}},
      {"aa_enc_bb", {50, -10, 0}, {1, 10, 10}},   {"aa_dor_cc", {0, -10, 50}, {10, 10, 1}},
      {"", {0, 0, 0}, {0, 0, 0}},                 {"aa_toi_01", {0, -20, 0}, {50, 1, 50}},
      {"aa_mir_01", {-50, -10, 0}, {1, 10, 20}},  {"aa_gun_01", {10, -1, 10}, {2, 1, 2}},
      {"cc_enc_aa", {0, -10, -50}, {10, 10, 1}},  {"aa_cam_01", {20, -30, 20}, {1, 1, 1}},
      {"bb_mir_02", {100, -10, 50}, {20, 10, 1}},
  };
  int i = 0;
  for (const Object& o : objects) {
    char node[16];
    // Two digits keep the names in numeric order when sorted: o02 comes before o10, where a plain
    // o2 would come after it.
    std::snprintf(node, sizeof node, "o%02d", i++);
    // The row without a mesh name still gets a node, so the scene has 11 nodes but 10 meshes.
    if (*o.mesh) db.meshes[o.mesh] = MakeBoxMesh(o.mesh, o.half);
    db.nodes[node] = MakeLevelNode(node, o.mesh, o.position);
  }
  db.nodes["o05"].values = {7, 8, 9};
  SceneMaterial stone;
  stone.rec = kSceneMaterialRecordVersion;
  stone.name = "Stone";
  db.materials["Stone"] = stone;
  SceneLightRecord ambient;
  ambient.name = "Ambient";
  // After a load, value1 is the light's range and value2 the half size of its light box: the
  // lamp's 25 around x = 100 spans 75 to 125.
  ambient.value1 = 10;
  ambient.value2 = 50;
  db.lights["Ambient"] = ambient;
  SceneLightRecord lamp;
  lamp.name = "Lamp";
  lamp.position = {100, 0, 0};
  lamp.value1 = 10;
  lamp.value2 = 25;
  db.lights["Lamp"] = lamp;
  return db;
}

namespace {

void WriteLevelsGen(const std::vector<int>& levels) {
  std::filesystem::create_directories("Datas/GENs");
  // Opening truncates the file, so it names only the levels of the last call, even when archives
  // from earlier calls are still on disk.
  std::ofstream gen("Datas/GENs/LEVELS.GEN", std::ios::binary);
  for (int level : levels) {
    const std::string n = std::to_string(level);
    gen << "LEVEL_" << n << " :\nL_FILENAME : DATAS\\LEVEL" << n << "\\LEVEL" << n << ".MAX\nEND_" << n << "\n";
  }
}

}  // namespace

void AddTestLevelScripts(ArchiveSourceDirectory& levelDirectory, int level, const std::vector<uint32_t>& mainCode) {
  const std::string name = "Level" + std::to_string(level);
  LevelCfg cfg;
  for (const ScriptListInfo& info : kScriptLists) {
    const std::vector<std::string> entries =
        info.id == kScriptList ? std::vector<std::string>{"Main"} : std::vector<std::string>{};
    levelDirectory.AddFile(name + info.suffix, WriteIndexList(entries));
    // Each count is taken from the list just written, so the .cfg, added after the loop, agrees
    // with the lists: 1 for the script list, 0 for the others.
    cfg.listCounts[size_t(info.id)] = uint32_t(entries.size());
  }
  levelDirectory.AddFile(name + ".cfg", WriteLevelCfg(cfg));
  levelDirectory.AddFile("Main.dio", WriteDioCode(mainCode));
}

namespace {

void WriteLevelArchive(int level, const std::vector<uint8_t>& sceneBytes) {
  const std::string n = std::to_string(level);
  ArchiveSourceDirectory root;
  root.name = "DATAS";
  ArchiveSourceDirectory& levelDirectory = root.AddDirectory("LEVEL" + n);
  levelDirectory.AddFile("LEVEL" + n + ".DB", sceneBytes);
  AddTestLevelScripts(levelDirectory, level);
  // levelDirectory refers into root, so everything must be added to it before the archive is built
  // from root.
  BuiltArchive built = BuildArchive({root});
  std::filesystem::create_directories("Datas");
  std::string error;
  // A failed write ends only this function; the caller goes on with the failure recorded.
  ASSERT_TRUE(platform::WriteFileAtomically("Datas/Level" + n + ".gtz", built.gtz, &error)) << error;
}

}  // namespace

void WriteTestLevel(int level, const std::vector<uint8_t>& sceneBytes) {
  WriteLevelsGen({level});
  WriteLevelArchive(level, sceneBytes);
}

void WriteTestLevel(int level, const SceneDb& db) { WriteTestLevel(level, WriteSceneDb(db)); }

void WriteTestLevels(const std::vector<int>& levels) {
  WriteLevelsGen(levels);
  const std::vector<uint8_t> bytes = WriteSceneDb(MakeTestLevelScene());
  for (int level : levels) {
    WriteLevelArchive(level, bytes);
    // The level's trajectory archive, holding no trajectory.
    ArchiveSourceDirectory root;
    root.name = "Datas";
    root.AddDirectory("Trajs" + std::to_string(level)).AddFile("README.TXT", std::string_view("test"));
    std::string error;
    ASSERT_TRUE(platform::WriteFileAtomically("Datas/Trajs" + std::to_string(level) + ".gtz", BuildArchive({root}).gtz, &error))
        << error;
  }
}
