// The hero's own action rules: the action windows that cut a move short
// when the controls are let go, the weapon draw, holster and reload frames,
// and the shots and blows released at their frame. Not built yet: the
// hero's actions play out whole.
#pragma once

// Per frame, before the other characters' action step; does nothing yet.
void GereHeroActionWindows();
// Per frame, first in the oriented action step; does nothing yet (the
// fire control still uses a round when a shot starts).
void GereHeroOrientedAction();
