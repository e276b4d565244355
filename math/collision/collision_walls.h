// What collision asks of the wall definitions: whether a wall can be seen
// through, whether it stops bullets and its material. Unknown walls are
// opaque (transparency 0), stop bullets (1) and have no material (-1).
#pragma once

#include <cstdint>
#include <map>

// The two wall values the queries read, by wall number. Filled by whoever
// loads the wall definitions; empty means every wall is unknown.
struct WallCollisionValues {
  int vTransparency = 0;
  int stopBullet = 1;
  int material = -1;
};
extern std::map<uint32_t, WallCollisionValues> WallCollisionTable;

int GetWallVTransparency(uint32_t wall);
int GetWallStopBullet(uint32_t wall);
// The wall's material number; -1 for an unknown wall.
int GetWallMaterial(uint32_t wall);
