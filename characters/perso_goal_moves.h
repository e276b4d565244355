// Walking a computer-controlled character to its goal: each frame it turns
// towards the goal, starts its walk or run, opens doors in front of it,
// re-plans its way every few seconds through the path trajectories and
// reports arrival. Distances to goals are horizontal.
#pragma once

struct Perso;
struct Vec3;

// One step towards moveTarget; 1 on arrival (nearer than 50, or 100 at a
// full hideout in mode 7).
int MoveToGoalStep(int row);
// One step towards the target; 1 when the chase should stop (the target
// can be attacked from here, the goal is reached, no progress is made, or
// the character bumped into its target).
int ChaseStep(int row);
// Every replan period: straight on to the final destination when the way
// is free, a new path when the goal is behind a wall.
void ReplanGoal(Perso* record);
// One frame of turning towards the goal, without turn animations.
void FaceGoal(int row);
void OpenDoorInFront(int row);
// The move of mode 7: out of a hide action, or an escape, run or walk.
void StartLeaveHideoutMove(int row);
// The scripts' orders: walk (mode 9) or run (mode 10) to a point.
void WalkPersoTo(int row, const Vec3& point);
void RunPersoTo(int row, const Vec3& point);
