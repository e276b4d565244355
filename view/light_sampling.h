// The choice of lights for what is drawn and the light rating of a place.
// The level lights' sampling comes with the lighting of characters and
// objects; until then the rating below is all there is.
#pragma once

#include "math/vec.h"

#include <cstdint>

// The light level of a place for the AI's hideouts and attack positions:
// empties the renderer's draw-light list and answers 0 for every point, as
// the game always has (the lights around the point are not gathered yet).
int16_t LightAtPoint(const Vec3& point, float radius);
