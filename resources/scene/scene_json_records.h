// JSON forms of the animation, extra and light records (the other records
// are converted in scene_json.cpp).
#pragma once

#include "resources/scene/scene_db.h"

#include <nlohmann/json.hpp>

nlohmann::json AnimationToJson(const SceneAnimation& a);
SceneAnimation AnimationFromJson(const nlohmann::json& o);
nlohmann::json ExtraToJson(const SceneExtra& e);
SceneExtra ExtraFromJson(const nlohmann::json& o);
nlohmann::json LightToJson(const SceneLightRecord& l);
SceneLightRecord LightFromJson(const nlohmann::json& o);
