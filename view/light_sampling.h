// The choice of lights for what is drawn: for an animated object the
// strongest few level lights around it, for a character the strongest few
// it can see, faded in and out over time per character so that lights do
// not pop as it walks; both also get the level's ambient light and the
// dynamic lights of the zones in view. And the light rating of a place.
#pragma once

#include "math/vec.h"

#include <cstdint>
#include <span>

struct Light;
struct Perso;

// Lit by an object near no level light: a dim grey ambient.
extern Light FallbackLight;

// The level lights whose box meets the cube of half size `radius` around
// `point`, with their intensity there, strongest first (lights of
// intensity 0 included, last). Rebuilt by every call; valid until the next.
struct LightCandidate {
  float intensity = 0.0f;
  int32_t light = 0;  // index into LevelLights
};
std::span<const LightCandidate> GatherLightCandidates(const Vec3& point, float radius);

// The draw lights of an animated object at `point`: at most `most` level
// lights within `radius` (FallbackLight when none), the ambient light and
// the zones' dynamic lights; vertex-colour modulation on.
void PickObjectLights(const Vec3& point, float radius, int most);
// The draw lights of a character standing at `position`: the strongest
// `most` level lights around a point 100 above its feet with nothing
// between, each fading in from 1 % of its colour at 4 per second, the lights
// dropped from that choice fading out the same way, then the ambient light
// and the zones' dynamic lights, those for characters only included;
// vertex-colour modulation on.
void PickPersoLights(const Vec3& position, float radius, int most, Perso* perso);
// The light level of a place for the AI's hideouts and attack positions:
// gathers the lights around it as the choices do but uses none of them,
// empties the draw-light list and answers 0 for every point, as the game
// always has (the hideout scores are tuned to it).
int16_t LightAtPoint(const Vec3& point, float radius);
// Adds the dynamic lights of the group "XX" (lights of no zone), then of
// each zone of VisibleZoneList in walk order; `forced` includes those kept
// for characters.
void SubmitZoneDynamicLights(int forced);
