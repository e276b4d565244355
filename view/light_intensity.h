// How strongly one level light reaches a point: the measure by which the
// light choices of drawn objects and characters rank the lights around
// them. It is a rating for ranking, not the lighting itself (the renderer
// lights each vertex); a light's brightness is taken as its colour's
// lightness.
#pragma once

#include "math/vec.h"

struct Light;

// The light's attenuation at distance d times the lightness of its diffuse
// colour, (max + min of red, green, blue) / 2. With the smooth range the
// point light falls off smoothly from its inner to its outer radius and the
// spot linearly to its outer radius; nothing reaches beyond the outer one.
// An attenuation sum of 0 (level data can hold one) counts as 1.
float LightIntensity(const Light& light, float distance);
// The intensity of the light at a world point: by distance for a point
// light; a spot lights only inside its outer cone, scaled by the angle to
// its axis; other kinds give 0.
float LightIntensityAt(Light& light, const Vec3& point);
