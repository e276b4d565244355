// Opening a scene file by its data path: from the current archive when it
// holds the name, else from the disk when the name carries ".db" or ".DB".
#pragma once

#include "resources/scene/scene_db.h"

#include <string>

// Empties `db`, then fills it from the named scene file. A disk file that
// is missing stops the game with "filename don't exist: <name>"; a damaged
// file throws SceneDbError. A name found nowhere and without ".db"/".DB"
// leaves the database empty.
void OpenSceneFile(const std::string& name, SceneDb& db);
