// Scenes built in code for the scene tests: a sample database that fills
// every field, and the same database cut down to what a given layout stores.
#pragma once

#include "resources/scene/scene_db.h"

#include <cstdint>
#include <vector>

// Record versions of the four versioned record kinds.
struct SceneRecordVersions {
  uint32_t mesh, node, material, animation;
};

// Every field of every record kind set to a recognisable value; records at
// the current record versions, file version 11.
SceneDb MakeSampleScene();

// `full` as a file of `fileVersion` with records of `recs` reads back:
// the fields those layouts do not store take their defaults.
SceneDb StripScene(const SceneDb& full, uint32_t fileVersion, SceneRecordVersions recs);

// A one-triangle-per-face mesh record at the current record version, with
// vertices, indices, walls and one material name, nothing else.
SceneMesh MakeMesh(const char* name, const std::vector<Vec3>& vertices, const std::vector<uint16_t>& indices);
