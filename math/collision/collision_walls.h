// What the segment queries ask of the wall definitions: whether a wall can
// be seen through and whether it stops bullets. Unknown walls are opaque
// (transparency 0) and stop bullets (1).
#pragma once

#include <cstdint>
#include <map>

// The two wall values the queries read, by wall number. Filled by whoever
// loads the wall definitions; empty means every wall is unknown.
struct WallCollisionValues {
  int vTransparency = 0;
  int stopBullet = 1;
};
extern std::map<uint32_t, WallCollisionValues> WallCollisionTable;

int GetWallVTransparency(uint32_t wall);
int GetWallStopBullet(uint32_t wall);
