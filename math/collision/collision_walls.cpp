// Wall lookups for the segment queries: a wall number missing from the
// table is an unknown wall.
#include "math/collision/collision_walls.h"

std::map<uint32_t, WallCollisionValues> WallCollisionTable;

int GetWallVTransparency(uint32_t wall) {
  auto it = WallCollisionTable.find(wall);
  return it == WallCollisionTable.end() ? 0 : it->second.vTransparency;
}

int GetWallStopBullet(uint32_t wall) {
  auto it = WallCollisionTable.find(wall);
  return it == WallCollisionTable.end() ? 1 : it->second.stopBullet;
}

int GetWallMaterial(uint32_t wall) {
  auto it = WallCollisionTable.find(wall);
  return it == WallCollisionTable.end() ? -1 : it->second.material;
}
