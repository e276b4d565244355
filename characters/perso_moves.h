// Turning a character about its pivot, setting its heading and standing
// flag, starting its walk, run, back-run, strafe and fall movements with the
// lead-in action of its posture group, the side test that tells on which
// side of a node a point lies, and the entry that fires its attack.
#pragma once

#include "math/frame.h"
#include "math/vec.h"

// The pivot offset of the last turn (the body frame's position minus the
// pivot's, in the placement frame).
extern Vec3 LastTurnPivotOffset;

// 1 once a walk, run, back-run or strafe was started for the hero in this
// frame (the hero input clears it first); the hero's action windows read it.
extern int HeroMoveRequested;

// Turns the character about the vertical axis through its pivot (the first
// node of its skeleton; the placement frame's origin without one) and adds
// the angle to its heading and heading word.
void TurnPerso(int row, float radians);
// One frame of turning at the character's rate (LapTime / speedRot); unless
// noAnimation is set, the turn action starts when the posture group has it.
void TurnPersoLeft(int row, int noAnimation);
void TurnPersoRight(int row, int noAnimation);
// Turning by minus the given angle. TurnPersoByAngle does nothing for 0 and
// requests A_RIGHT for angles from 0 up, A_LEFT below; the other two
// request A_LEFT and A_RIGHT. Unless noAnimation is set, the action is
// requested when the posture group has it.
void TurnPersoByAngle(int row, int noAnimation, float radians);
void TurnPersoLeftBy(int row, int noAnimation, float radians);
void TurnPersoRightBy(int row, int noAnimation, float radians);
// Sets the heading, in 4096ths of a turn, keeping the pivot in place.
void SetPersoHeading(int row, int heading);
// 1 clears the lying flag; 0 clears 0x70 and sets it.
void SetPersoStanding(int row, int standing);

// Walk, run, back-run and hero strafe starters; for the hero they raise
// HeroMoveRequested. A walk leads in with A_STARTWALK when the group has
// one and the character is not walking, running or leading in already.
void StartPersoMoveAction1(int row);
void StartPersoMoveAction2(int row);
void StartPersoBackRun(int row);
void StartHeroStrafe(float amount);
// Sets the falling flag and remembers where the fall began; with
// `ballistic`, a ballistic move from rest carries the fall.
void StartPersoFall(int row, int ballistic);
// The end of a jump: the jumping flag goes and A_STAT starts.
void EndPersoJump(int row);
// The fire event of an attack animation: the current attack fires at the
// target when the character has both.
void GetCharacterFireNode(int row);

// Signed side of point relative to node's heading: positive on one side,
// negative on the other, 0 straight ahead or behind.
float ComputeSideOfPoint(Frame* node, const Vec3& point);

// 1 when the posture group in use has an animation for the action.
int PersoGroupHasAction(int row, int action);
