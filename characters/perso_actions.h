// Action requests: how every part of the game asks a character to play an
// action (refused below the running priority), how the animation behind it
// starts, restarts or wraps, the upper-body layer of the hero and the two
// scripted moves (ballistic and strafe) the frame step carries out.
#pragma once

struct Vec3;

// Clears the stick-hold and strafe-move flags, plays A_WALK_1 for A_WALK on
// a character with flag 0x40000, then refuses when the running priority is
// above the action's: the result is that priority. Otherwise
// StartPersoAction. The blend is the blend-in length in frames (0 cuts).
int SetPersoAction(int row, int action, float blend);
// Starts without the priority test: 1 started (or restarted), 0 not.
int StartPersoAction(int row, int action, float blend);
// The animation part of a start: the posture group's animation for the
// action (A_STAT with a blend of 1.0 when it has none), kept playing when
// it already plays and has not reached its end, wrapped with its overshoot
// past the end, a new one started otherwise. 1 started or wrapped, 0 not.
int StartPersoAnimation(int row, int action, float blend);
// The upper-body action removed (and the current attack forgotten).
void ClearPersoAction(int row);
// A_STAT without a blend.
void ResetPersoAction(int row);
// The shots: A_SHOOT, A_SHOOT_1..3 and A_SHOOT_4..9.
bool IsShotAction(int action);

// Starts the ballistic move (flag 0x100000): the motion record takes the
// character's position, the velocity, a downward gravity of 1500 and the
// mass.
void StartPersoBallisticMove(int row, const Vec3& velocity, float mass);
// Starts the strafe move (flag 0x800000): each frame the character slides
// at `speed` along its facing turned by `angle` radians.
void SetPersoStrafeMove(int row, float angle, float speed);
