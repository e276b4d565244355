// Level load and unload, the per-level reset and the exit releases of the
// characters, projectiles and pickups; the model caches that live for the
// whole run.
#pragma once

#include "resources/scene/model_slot_setup.h"

struct ObjectModelCache {
  int count = 0;
};
class PersoLibrary {
 public:
  void Purge() { count = 0; }
  int count = 0;
};

// Loads the level's scene and tables, reporting progress from `progressFrom`
// to `progressTo`.
void LoadLevelData(int level, int progressFrom, int progressTo);
void UnloadLevelData();
void ResetLevelState();
void ReleasePersosExceptHero();
void ReleaseAllPersos();
void ReleaseAllProjectiles();
void ClearAllPickups();
// Refits the moved level objects' boxes in ObjectBoxTree.
void UpdateObjectBoxes();
// Around a display change.
