// Turning a character about its pivot, setting its heading, position and
// standing flag, starting its run, back-run and strafe movements, and the
// side test that tells on which side of a node a point lies.
#pragma once

#include "math/frame.h"
#include "math/vec.h"

// The pivot offset of the last turn (the body frame's position minus the
// pivot's, in the placement frame).
extern Vec3 LastTurnPivotOffset;

// The strafe move of each row: the angle and speed a strafe step moves by
// while flag kPersoFlagStrafeMove is set.
struct PersoStrafeMove {
  float angle = 0.0f;
  float speed = 0.0f;
};
extern PersoStrafeMove PersoStrafeMoves[];

// Turns the character about the vertical axis through its pivot (the first
// node of its skeleton; the placement frame's origin without one) and adds
// the angle to its heading and heading word.
void TurnPerso(int row, float radians);
// One frame of turning at the character's rate (LapTime / speedRot); unless
// noAnimation is set, the turn action starts when the posture group has it.
void TurnPersoLeft(int row, int noAnimation);
void TurnPersoRight(int row, int noAnimation);
// Sets the heading, in 4096ths of a turn, keeping the pivot in place.
void SetPersoHeading(int row, int heading);
// 1 clears the lying flag; 0 clears 0x70 and sets it.
void SetPersoStanding(int row, int standing);

// Run, back-run and hero strafe starters; for the hero they raise
// HeroMoveActionWord.
void StartPersoMoveAction2(int row);
void StartPersoBackRun(int row);
void StartHeroStrafe(float amount);
void SetPersoStrafeMove(int row, float angle, float speed);

// Signed side of point relative to node's heading: positive on one side,
// negative on the other, 0 straight ahead or behind.
float ComputeSideOfPoint(Frame* node, const Vec3& point);

// 1 when the posture group in use has an animation for the action.
int PersoGroupHasAction(int row, int action);
