// The feeler tests and the turn chosen when a wall lies ahead.
#include "math/collision/wall_feelers.h"

#include "math/collision/object_space.h"
#include "math/collision/world_segment_queries.h"

// Steers a character away from walls that either of two feelers meets. With both clear,
// SteerFromWalls only runs down the avoidance timer; with one blocked, it leaves the timer alone
// and turns toward the target's side.
int IsFeelerBlocked(const Vec3* start, const Vec3* end) { return IsSegmentBlockedTwoSided(start, end); }

int WallFeelersBlocked(Frame* rootNode) {
  const Vec3 start = ObjectLocalToWorld(rootNode, kFeelerStart);
  for (const Vec3& localEnd : kFeelerEnds) {
    const Vec3 end = ObjectLocalToWorld(rootNode, localEnd);
    if (IsFeelerBlocked(&start, &end)) return 1;
  }
  return 0;
}

void SteerFromWalls(FeelerCharacter* c, FeelerTurns* turns, float dt) {
  if (c->rootNode == nullptr) return;
  if (!WallFeelersBlocked(c->rootNode)) {
    if (c->avoidanceTimer > 0.0f) {
      c->avoidanceTimer -= dt;
      // A timer of 0.01 less a dt of 0.03 is held at 0 and does not go negative.
      if (c->avoidanceTimer < 0.0f) c->avoidanceTimer = 0.0f;
    }
    return;
  }
  // The target is taken at the character's own height, so only its horizontal direction counts.
  const Vec3 target{c->aiTarget.x, c->rootPosition.y, c->aiTarget.z};
  float side = turns->SideOfPoint(c->rootNode, target);
  if (side > 0.0f) {
    turns->TurnRight(1);
    side = turns->SideOfPoint(c->rootNode, target);
    if (side < 0.0f) turns->Turn(side);
  }
  if (side < 0.0f) {
    turns->TurnLeft(1);
    side = turns->SideOfPoint(c->rootNode, target);
    if (side > 0.0f) turns->Turn(side);
  }
  // At exactly 0 there is no sign to follow, so preferredTurnSide picks the side.
  if (side == 0.0f) {
    if (c->preferredTurnSide != 0)
      turns->TurnLeft(0);
    else
      turns->TurnRight(0);
  }
}
