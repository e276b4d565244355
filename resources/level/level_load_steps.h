// The steps of a level load, one concern each, run in order by
// LoadLevelData; the scene they read is the one in `db`.
#pragma once

#include "resources/level/level_tables.h"

#include <string>

// Lights, the ambient light and the light box tree.
void LoadLevelLights(const SceneDb& db);
// The drawn scene into model slot `slot`: textures, materials, render
// meshes, the render object's nodes, the per-node face materials and word
// lists.
void LoadLevelRenderScene(const SceneDb& db, int slot);
// Each render node's references to its face materials and word list.
void LinkLevelRenderTables();
// The collided scene: collision meshes, nodes, object boxes and their tree.
void LoadLevelCollisionScene(const SceneDb& db);
// Names, object flags, zone parts and the object lists; then portals, doors,
// zone members and mirror orientation. `fileName` names the scene in errors.
void ReadLevelObjectNames(const std::string& fileName);
void LinkLevelZones(const std::string& fileName);
