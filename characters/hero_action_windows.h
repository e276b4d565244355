// The hero's own action rules: the action windows that cut a move short
// when the controls are let go, the weapon draw, holster and reload frames,
// and the shots and blows released at their frame.
#pragma once

#include "characters/perso.h"

// The frame of A_DEGAINE at which the weapon reaches the hand and of
// A_RENGAINE at which it reaches the holster, by posture group (every group
// shares the one value).
extern const float DrawFrameTable[kPostureGroupCount];
extern const float HolsterFrameTable[kPostureGroupCount];

// Per frame, before the other characters' action step.
void GereHeroActionWindows();
// Per frame, first in the oriented action step: the hero's shots and blows.
void GereHeroOrientedAction();
// The selected weapon in the hand: attached to "arme" and made current.
void DrawWeapon();
