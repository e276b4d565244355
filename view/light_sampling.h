// The choice of lights for what is drawn and the light rating of a place.
// The sampling of the level lights around a point (the strongest few, faded
// in and out per character) comes with the lighting of characters and
// objects, and the dynamic lights with the light groups; until then a drawn
// object or character is lit by the level's ambient light alone.
#pragma once

#include "math/vec.h"

#include <cstdint>

struct Perso;

// The light level of a place for the AI's hideouts and attack positions:
// empties the renderer's draw-light list and answers 0 for every point, as
// the game always has (the lights around the point are not gathered yet).
int16_t LightAtPoint(const Vec3& point, float radius);
// The draw lights of an animated object at `point` (at most `most` level
// lights within `radius`) and of a character: the level's ambient light,
// then the zones' dynamic lights; vertex-colour modulation on.
void PickObjectLights(const Vec3& point, float radius, int most);
void PickPersoLights(const Vec3& position, float radius, int most, Perso* perso);
// Adds the dynamic lights of the group "XX" and of the zones walked for
// the view (`forced`: also those kept for characters); there are none yet.
void SubmitZoneDynamicLights(int forced);
