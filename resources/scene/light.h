// The runtime light that the level's light tables hold, and its conversion
// from a scene light record.
#pragma once

#include "math/frame.h"
#include "math/vec.h"
#include "resources/scene/scene_db.h"

#include <cstdint>
#include <string>

struct Light {
  uint32_t kindFlags = 1;
  Frame frame;
  Vec4 colours[3] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  float range = 1.0f;
  float attenuation1 = 0.0f;
  float attenuation2 = 0.0f;
  float coneAngle = 0.0f;
  float coneCosine = 1.0f;
  float spotExponent = 1.0f;
  uint32_t word = 0;
  std::string name;
};

// Overwrites the light's name, kind, colours, cone and placement; range and
// attenuations only where the scene light gives usable values.
void ConvertLight(const SceneLightRecord& source, Light& light);
