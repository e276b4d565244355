// kvxdata level check: loads a level of a game directory the way the game
// does, headless, and reports what its tables hold and how long each load
// step took.
//   level check GAMEDIR N
// Exit 0 when the level loads, 1 when the load stops with an error (the
// game's message is printed), 3 on a usage error.
#include "resources/level/kvxdata_level_check.h"

#include "resources/level/level_data.h"
#include "resources/level/level_load_timings.h"

#include "platform/fake/fake_platform.h"
#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "resources/level/level_tables.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {

// Returns the exit code as well as printing, so callers can write return Usage().
int Usage() {
  std::fprintf(stderr, "usage: kvxdata level check GAMEDIR N\n");
  return 3;
}

// ZoneMap decides which zones are listed. The part and object lists are looked up by the same code
// with find, because operator[] would add an empty entry for a zone that has none; such a zone
// prints 0.
void PrintZones() {
  std::printf("zones %zu\n", ZoneMap.size());
  for (const auto& [code, zone] : ZoneMap) {
    auto parts = ZonePartLists.find(code);
    auto members = ZoneObjectLists.find(code);
    std::printf("  zone %s: parts %zu, objects %zu, neighbours", code.c_str(),
                parts == ZonePartLists.end() ? size_t(0) : parts->second.members.size(),
                members == ZoneObjectLists.end() ? size_t(0) : members->second.members.size());
    if (zone.portals.empty()) std::printf(" none");
    for (const auto& [portal, other] : zone.portals) std::printf(" %s (through %s)", other.c_str(), portal.c_str());
    std::printf("\n");
  }
}

// Has to run between LoadLevelData and UnloadLevelData, since the unload empties the tables
// counted here.
void PrintTables(int level) {
  size_t withMesh = 0, doors = 0, portals = PortalObjectMap.size(), mirrors = 0;
  for (const auto& node : LevelRenderObject.nodes) {
    if (!node->mesh) continue;
    ++withMesh;
    // Portals and doors share one flag, so a flagged node counts as a door only when its name is
    // not in PortalObjectMap. Doors and mirrors are counted among nodes with a mesh, while the
    // portal count is the size of the whole map.
    if ((node->objectFlags & kObjectPortalOrDoor) && !PortalObjectMap.count(node->name)) ++doors;
    if (node->objectFlags & kObjectMirror) ++mirrors;
  }
  std::printf("level %d\n", level);
  std::printf("objects %zu (with mesh %zu), portals %zu, doors %zu, mirrors %zu\n", LevelRenderObject.nodes.size(),
              withMesh, portals, doors, mirrors);
  std::printf("render meshes %zu, collision meshes %zu, object boxes %zu\n", LevelRenderMeshes.size(),
              LevelCollisionMeshes.size(), ObjectBoxes.size());
  // The light count includes the ambient light, which LoadLevelLights also adds to LevelLights.
  std::printf("lights %zu, ambient %s, light boxes %zu\n", LevelLights.size(),
              AmbientLight.name == "Ambient" ? "yes" : "no", LightBoxes.size());
  std::printf("node word lists %zu, node face materials %zu\n", NodeWordLists.size(), NodeFaceMaterials.size());
  PrintZones();
  std::printf("load steps (ms):");
  double total = 0.0;
  for (int i = 0; i < 10; ++i) {
    // Timings are kept in seconds and printed in milliseconds: 0.0125 prints as 12.500.
    std::printf(" %s %.3f%s", kLevelLoadPhaseNames[i], LastLevelLoadTimings.seconds[i] * 1000.0, i < 9 ? "," : "");
    total += LastLevelLoadTimings.seconds[i];
  }
  std::printf("\ntotal %.3f ms\n", total * 1000.0);
}

}  // namespace

int LevelCheckCommand(int argc, char** argv) {
  if (argc != 4 || std::strcmp(argv[1], "check") != 0) return Usage();
  char* end = nullptr;
  // strtol sets errno on overflow but does not reset it on success, so an older error would
  // otherwise reject a good number.
  errno = 0;
  const long level = std::strtol(argv[3], &end, 10);
  // Refuses an overflow, text with no digits, trailing characters and values outside 0 to 255:
  // "12" passes, "12x" and "256" do not.
  if (errno || end == argv[3] || *end || level < 0 || level > 255) return Usage();
  // The loader opens relative paths such as Datas/Level12.gtz, so the game directory has to become
  // the current one first.
  if (chdir(argv[2]) != 0) {
    std::fprintf(stderr, "kvxdata level: cannot enter %s: %s\n", argv[2], std::strerror(errno));
    return 3;
  }
  platform::fake::Use();
  try {
    // A size of 0 skips this archive and the load goes on without it.
    if (GetDataFileSize("Datas/Gens.gtz") != 0) TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
    // The range 0 to 50 keeps progress reporting on, in steps of (50 - 0) / 10 = 5.
    LoadLevelData(int(level), 0, 50);
    PrintTables(int(level));
    UnloadLevelData();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kvxdata level: %s\n", e.what());
    return 1;
  }
  return 0;
}
