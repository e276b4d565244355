// JSON forms of the animation, extra and light records (the other records
// are converted in scene_json.cpp).
#pragma once

#include "resources/scene/scene_db.h"
#include "tools/json/json_value.h"

JsonValue AnimationToJson(const SceneAnimation& a);
SceneAnimation AnimationFromJson(const JsonValue& o);
JsonValue ExtraToJson(const SceneExtra& e);
SceneExtra ExtraFromJson(const JsonValue& o);
JsonValue LightToJson(const SceneLightRecord& l);
SceneLightRecord LightFromJson(const JsonValue& o);
