// The lights tied to characters: the per-character light memories that the
// light choice fills, and the hero's own light effects.
#pragma once

class RazoveDraw;

// Empties the light memory of every character row (a level's lights go).
void FreePersoLightMaps();
// The hero's light, carried by his draw style (any other style, or none,
// is left alone). On (on != 0): from the "Light" node of the hero's model,
// aimed at its "LightD" node, the "PERSOLIGHT" projector, the "PERSOLIGHT"
// light and the "VOLUMELIGHT" light cone, each made only when the style
// does not have it yet and its generator exists; the light and the cone
// follow the "Light" node. Without both nodes nothing is made. Off: each
// effect is removed and its handle cleared.
void SwitchHeroLight(RazoveDraw* style, int on);
