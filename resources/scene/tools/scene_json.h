// A JSON description of a scene database, for `kvxdata scene dump` and
// `kvxdata scene create`: every record and field, texts as one character for
// each of their Windows-1252 bytes (so every byte comes back). Fields a
// description leaves out take the record defaults, and record versions
// default to the current layout, so small scenes can be written by hand.
#pragma once

#include "resources/scene/scene_db.h"

#include <string>

std::string SceneDbToJson(const SceneDb& db);
// Throws std::runtime_error naming the field that is wrong.
SceneDb SceneDbFromJson(const std::string& text);
