// Level load and unload, the per-level reset and the exit releases of the
// characters, projectiles and pickups; the zone scene of the hero's zone
// test; two helpers shared with the object and item loaders.
#pragma once

#include "math/frame.h"
#include "resources/level/level_tables.h"
#include "resources/scene/model_slot_setup.h"
#include "resources/scene/object_models.h"
#include "resources/level/perso_library.h"

#include <array>
#include <string>

// The model slot of the level scene (-1 when none) and the level's ambient
// light.
extern int LevelModelSlot;
extern Light AmbientLight;

// Loads the level's scene and tables, reporting progress from `progressFrom`
// to `progressTo` (nothing is reported when from >= to).
void LoadLevelData(int level, int progressFrom, int progressTo);
// Empties every level table and closes the archive "Level"; safe when
// nothing is loaded.
void UnloadLevelData();
void ResetLevelState();
void ReleasePersosExceptHero();
void ReleaseAllPersos();
void ClearAllPickups();
// Refits the moved level objects' boxes in ObjectBoxTree.
void UpdateObjectBoxes();

// The zone-volume scene at `path` (from the archive "Level", else the
// disk), replacing the previous one; nothing when absent or empty.
void LoadZoneScene(const std::string& path);
void ReleaseZoneScene();

// Zone-graph registration of a portal and of a door.
void LinkPortalObject(int objectIndex, MeshNode* renderNode, MeshNode* collisionNode);
void AddDoorObject(int objectIndex, MeshNode* renderNode, MeshNode* collisionNode);

// The axis-aligned bounds, in `reference`, of a compiled mesh's oriented
// box given in `object`'s space: min x, y, z then max x, y, z.
void ComputeBoxBoundsInFrame(float out[6], Frame* reference, Frame* object, const std::array<float, 16>& box);
// 1 when any node of the scene is a skeleton node.
int SceneHasSkeleton(const SceneDb& db);
