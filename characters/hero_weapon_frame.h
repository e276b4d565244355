// A camera or effect frame put at the hero's weapon: from the weapon's
// first node, along the hero's aim while the hero stands or runs aiming,
// else along the barrel (the first node toward the second).
#pragma once

class Frame;

// 1 when placed; 0 (the frame untouched) when the hero holds no weapon or
// the weapon's model lacks the nodes.
int PlaceFrameAtHeroWeapon(Frame* frame);
