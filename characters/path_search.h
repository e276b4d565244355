// Where a character should head for to reach a point: straight there when
// nothing stands in the way, else along one of the level's path
// trajectories of its zone (polylines the level's designers laid around the
// obstacles), entered at a point it can reach and left at the point nearest
// the goal. The answers steer the movement to a goal.
#pragma once

#include "math/vec.h"

// The next point to head for towards `point`; `via` non-zero marks the
// answer as a waypoint (the character keeps `point` as its final
// destination); `depth` bounds the follow-up searches of an answer that
// cannot be reached either.
Vec3 ChoosePathTraject(int row, Vec3 point, int via, int depth);

// Path trajectories by TrajectTable row; a point index outside the
// trajectory reads nothing (the origin).
Vec3 TrajectPoint(int trajectory, int i);
int TrajectPointCount(int trajectory);
// The point nearest to `point` (the first of equal distances); on a closed
// path never the last, which repeats the first.
float NearestPathPoint(const Vec3& point, int trajectory, int* index);
// The same among the points not more than 120 above `from`; *index -1 when
// none qualifies.
float NearestReachablePathPoint(int trajectory, int* index, const Vec3& from, Vec3* position);
// The length along the path between two points; on a closed path the
// shorter way round (unless j is 999: up to the last point).
float PathLength(int trajectory, int i, int j);
float PathTotalLength(int trajectory);
// 1 to go forward (rising indices) from `from` to `to`, 0 backward.
int PathDirection(int trajectory, int from, int to);
// Moves the index one point on and returns that point.
Vec3 PathNextPoint(int trajectory, int* index, int forward);
// The nearest point of the character's path that can be reached straight
// from its last reached point; the origin when none (index unchanged).
Vec3 PathPointNearCharacter(int row, int* index);
int IsPointReachable(int row, const Vec3& point);
int IsTrajectReachable(int trajectory, int row);
