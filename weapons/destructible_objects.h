// The level's destructible objects ("PMI" and "PSD" scene objects) by name,
// with the hit points their names carry at characters 7-9. Shots lower the
// points through the projectile code's scene-object damage.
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

// Adds the object unless an entry of exactly that name exists.
void AddDestructibleObject(const std::string& objectName);
// The entry whose name equals `name` exactly; -1 when none.
int FindDestructibleObject(const std::string& name);
// Empties the table (level-state reset and shutdown).
void ClearFlaggedObjectNames();
