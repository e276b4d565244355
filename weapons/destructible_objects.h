// The level's destructible objects by name, with their hit points. Shots
// lower the points through the projectile code's scene-object damage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DestructibleObject {
  std::string name;  // the object's own name, case kept
  int32_t hitPoints = 0;
};

// One entry per distinct name, as many as the level has.
extern std::vector<DestructibleObject> DestructibleObjectTable;

// The entry whose name equals `name` exactly; -1 when none. The level's
// destructible objects are not gathered yet: always -1.
int FindDestructibleObject(const std::string& name);
