// The lights tied to characters: the per-character light memories that the
// light choice fills, and the hero's own light effects.
#pragma once

class RazoveDraw;

// Empties the light memory of every character row (a level's lights go).
void FreePersoLightMaps();
// Creates (on != 0) or removes the hero's light effects of its draw style.
void SwitchHeroLight(RazoveDraw* style, int on);
