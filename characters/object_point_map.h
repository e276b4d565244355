// The object point map: the scripts give a scene object a point in the
// world and a colour, and the scene drawing draws every object so marked
// once more with them. Keyed by the object's index; the object's flag 0x40
// tells the drawing to ask. The scripts' entries come with the script
// commands; until then the map holds none and answers what an empty map
// answers.
#pragma once

#include "math/vec.h"

#include <cstdint>

class ObjectPointMap {
 public:
  // The stored point of the object; (1, 0, 0) while the map is empty.
  const Vec3* GetPoint(uint32_t objectIndex) const;
  // The stored colour (packed ARGB); 0 while the map is empty.
  const int32_t* GetValue(uint32_t objectIndex) const;
};
// Created by the game's managers.
extern ObjectPointMap* ObjectPointMapInstance;
