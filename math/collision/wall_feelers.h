// Wall feelers: two short segments ahead of a computer-controlled character
// that turn it away from a wall before it walks into it.
#pragma once

#include "math/vec.h"

class Frame;

// The feelers in the root node's local space (y down: 50 units up).
inline constexpr Vec3 kFeelerStart{0.0f, -50.0f, -10.0f};
inline constexpr Vec3 kFeelerEnds[2] = {{30.0f, -50.0f, -40.0f}, {-30.0f, -50.0f, -40.0f}};

// 1 at the first face of a colliding object the segment (WorldFrame
// coordinates) crosses, from either side.
int IsFeelerBlocked(const Vec3* start, const Vec3* end);
// 1 when either feeler of the root node meets a wall.
int WallFeelersBlocked(Frame* rootNode);

// The character operations the steering uses.
class FeelerTurns {
 public:
  virtual ~FeelerTurns() = default;
  // Signed side of the point from the node's heading; 0 straight ahead.
  virtual float SideOfPoint(Frame* node, const Vec3& point) = 0;
  virtual void Turn(float angle) = 0;
  virtual void TurnLeft(int animate) = 0;
  virtual void TurnRight(int animate) = 0;
};

// What the steering reads and writes of one character.
struct FeelerCharacter {
  Frame* rootNode = nullptr;
  Vec3 rootPosition{0.0f, 0.0f, 0.0f};
  Vec3 aiTarget{0.0f, 0.0f, 0.0f};
  float avoidanceTimer = 0.0f;
  int preferredTurnSide = 0;  // non-zero: left when the target is dead ahead
};

// One frame of wall avoidance with frame time dt.
void SteerFromWalls(FeelerCharacter* character, FeelerTurns* turns, float dt);
