// LoadLevelData: the level's archive, its scene file named in LEVELS.GEN,
// and from it the lights, the drawn and the collided copies of the scene,
// the object flags and the zone graph, with the loading bar moved after
// each step and the time each phase took kept for the tools.
#include "resources/level/level_data.h"
#include "resources/level/level_load_steps.h"
#include "resources/level/level_load_timings.h"

#include "frontend/loading_screen.h"
#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "resources/gen_file.h"
#include "resources/scene/model_load_scope.h"
#include "resources/scene/scene_file.h"
#include "shell/fatal_error.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

LevelLoadTimings LastLevelLoadTimings;

namespace {

class PhaseTimer {
 public:
  explicit PhaseTimer(int from, int to) : from_(from), report_(from < to), step_((to - from) / 10) {
    LastLevelLoadTimings = LevelLoadTimings();
    if (report_) SetLoadingProgress(from_);
    last_ = std::chrono::steady_clock::now();
  }
  // The end of step k (1 to 10).
  void Done(int k) {
    const auto now = std::chrono::steady_clock::now();
    LastLevelLoadTimings.seconds[k - 1] = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    if (report_) SetLoadingProgress(from_ + k * step_);
  }

 private:
  int from_;
  bool report_;
  int step_;
  std::chrono::steady_clock::time_point last_;
};

// The scene file of the level from LEVELS.GEN, with the extension ".DB".
std::string LevelSceneFileName(int level) {
  GenFile gen;
  std::string path = "DATAS/GENs/LEVELS.GEN";
  if (!gen.Open(path)) RaiseGameError(0, "Level " + std::to_string(level) + ": " + path + " is missing");
  const char* value = nullptr;
  if (gen.SelectSection("LEVEL", level)) value = gen.GetStringOrNull("L_FILENAME");
  if (!value || !*value)
    RaiseGameError(0, "Level " + std::to_string(level) + ": " + path + " has no L_FILENAME in LEVEL_" +
                          std::to_string(level));
  std::string name = value;
  gen.Close();
  ReplaceExtension(name, ".DB");
  return name;
}

}  // namespace

void LoadLevelData(int level, int progressFrom, int progressTo) {
  PhaseTimer timer(progressFrom, progressTo);
  UnloadLevelData();
  timer.Done(1);

  ArchiveManager& archives = TheArchiveManager();
  archives.SelectArchive(std::string_view());
  const std::string archivePath = "Datas/Level" + std::to_string(level) + ".gtz";
  archives.AddArchive("Level", archivePath, std::string());
  timer.Done(2);

  const std::string fileName = LevelSceneFileName(level);
  archives.SelectArchive("Level");
  timer.Done(3);

  ModelLoadScope scope(false);
  OpenSceneFile(fileName, CurrentSceneDb);
  if (SceneHasSkeleton(CurrentSceneDb))
    RaiseGameError(0, "Level scene " + fileName + " holds skeleton nodes, which a level cannot have");
  timer.Done(4);

  LoadLevelLights(CurrentSceneDb);
  timer.Done(5);

  try {
    LevelModelSlot = AllocModelSlot(&archives.FindArchive("Level")->Tree(), fileName, 1);
    LoadLevelRenderScene(CurrentSceneDb, LevelModelSlot);
    timer.Done(6);
    LinkLevelRenderTables();
    timer.Done(7);
    LoadLevelCollisionScene(CurrentSceneDb);
    timer.Done(8);
  } catch (const std::runtime_error& error) {
    if (std::strstr(error.what(), fileName.c_str())) throw;
    RaiseGameError(0, "Level scene " + fileName + ": " + error.what());
  }

  ReadLevelObjectNames(fileName);
  timer.Done(9);
  LinkLevelZones(fileName);
  timer.Done(10);
}
