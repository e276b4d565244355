// Where a character's animations are: the animation slot of a (posture
// group, action) pair, looked up through the row's handle grid.
#pragma once

class Frame;
struct AnimationSlot;
struct Perso;

// The slot index, -1 when the group has no animation for the action (or
// the pair or the stored handle is out of range).
int PersoAnimHandle(const Perso& p, int posture, int action);
// The slot itself; null when none.
AnimationSlot* PersoAnimSlot(const Perso& p, int posture, int action);
// The root bone (first node of the model), null without a skeleton.
Frame* PersoRootBone(Perso& p);
// A position the steps may use: finite and not one of the two markers the
// removal pass looks for (three FLT_MIN or three FLT_MAX).
bool HasValidPosition(const Perso& p);
