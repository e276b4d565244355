// The lights tied to characters: the per-character light maps that the
// light picking fills, and the hero's own light effects.
#pragma once

class PersoDrawStyle;

// Empties the light map of every character row (a level's lights go).
void FreePersoLightMaps();
// Creates (on != 0) or removes the hero's light effects of its draw style.
void SwitchHeroLight(PersoDrawStyle* style, int on);
