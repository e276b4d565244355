// Fuzzes the level and character tuning files that modders edit, loaded as
// the game loads them. The input is a file bundle (fuzz/file_bundle.h)
// written out as a game directory, in which the game's start-up reads the
// character types and hit flags, the hero (row 0, "Corvan"), the bullets,
// items and weapons; then level 25 loads: LEVELS.GEN and the scene it
// names, the animated objects, the trajectories (the two the level's index
// list names, those of TRAJECT.GEN and the level's own) and two characters
// of the definition "Blur" (rows 1 and 2, the second sharing the first's
// animations). A fatal error (the game's "Error" box) ends the input as it
// ends the game; every input ends with the releases of the game's exit.
// The files come from the disk: the archives the game would register
// first are left out, and the level's two archives are empty unless the
// bundle holds them.
#include "characters/perso_flags.h"
#include "characters/perso_record.h"
#include "characters/perso_types.h"
#include "fuzz/file_bundle.h"
#include "fuzz/fuzz_directory.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/level/definition_tables.h"
#include "resources/level/level_data.h"
#include "script/script_lists.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_managers.h"
#include "weapons/destructible_objects.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kLevel = 25;
constexpr size_t kMostFiles = 64;

// Where the inputs are written; the game's directory while one runs.
// Removed at exit.
const fs::path& GameDirectory() {
  static const FuzzDirectory directory("kvx_fuzz_level_");
  return directory.Path();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

void WriteGameDirectory(const uint8_t* data, size_t size) {
  const fs::path& dir = GameDirectory();
  static const std::vector<uint8_t> empty = BuildArchive({}).gtz;
  const std::string_view emptyArchive(reinterpret_cast<const char*>(empty.data()), empty.size());
  for (const char* archive : {"Datas/Level25.gtz", "Datas/Trajs25.gtz"}) WriteFile(dir / archive, emptyArchive);
  size_t written = 0;
  for (const BundleFile& f : SplitFileBundle(data, size)) {
    const std::string path = BundleFileHostPath(f.path);
    if (path.empty()) continue;
    if (++written > kMostFiles) break;
    WriteFile(dir / path, f.bytes);
  }
}

void EmptyGameDirectory() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(GameDirectory(), ec)) fs::remove_all(entry.path(), ec);
}

// Rows as at program start, for the next input.
template <class Row, size_t N>
void Fresh(Row (&table)[N]) {
  for (Row& row : table) {
    std::destroy_at(&row);
    std::construct_at(&row);
  }
}

void LoadAsTheGameDoes() {
  LoadPersoFlagDefs();
  PersoType->LoadPersoDefs();
  ResetAllPersoRows();
  PointHeroAtRowZero();
  LoadPerso(0, "Corvan", "Corvan");
  InitAllBullets();
  InitAllItems();
  InitAllWeapons();

  LoadLevelData(kLevel, 0, 0);
  InitAllObjAnims(kLevel);
  TrajectIndexList = {"PATROL_R1", "PATROL_R3"};
  InitAllTraject();
  InitLevelTrajects(kLevel);
  LoadPerso(1, "blur_01", "Blur");
  LoadPerso(2, "blur_02", "Blur");
}

void ReleaseAsTheGameDoes() {
  ResetLevelState();
  UnloadLevelData();
  ReleaseAllTrajects();
  ReleaseObjAnims();
  ClearFlaggedObjectNames();
  ReleaseAllPersos();
  ReleaseBullets();
  ReleaseItems();
  ReleaseWeapons();
  ReleaseAllAnimationSlots();
  ReleaseAllModelSlots();
  TheArchiveManager().CloseAll();
  ReleaseGameManagers();

  Fresh(BulletDefTable);
  Fresh(ItemDefTable);
  Fresh(WeaponDefTable);
  Fresh(ObjAnimTable);
  Fresh(TrajectTable);
  ObjAnimCount = GlobalTrajectCount = TrajectTotalCount = LevelTrajectOffset = 0;
  TrajectIndexList.clear();
  ResetAllPersoRows();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int here = open(".", O_RDONLY | O_DIRECTORY);
  if (here < 0 || chdir(GameDirectory().c_str()) != 0) std::abort();
  WriteGameDirectory(data, size);
  InitGameManagers();
  try {
    LoadAsTheGameDoes();
  } catch (const std::runtime_error&) {
  }
  ReleaseAsTheGameDoes();
  EmptyGameDirectory();
  if (fchdir(here) != 0) std::abort();
  close(here);
  return 0;
}
