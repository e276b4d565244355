// Script commands of speech, fades and effects that the animation events
// also use, and the switch that puts the animation sounds in 2D.
#pragma once

#include "script/level_script_data.h"  // AnimSounds2D

// The character says text `text`: the text system shows the speech and
// plays its voice line; when a line played the character is speaking with
// speech id `speechId`.
void PersoSay(int text, int appearMask, int spare, int row, int voiceArgument, int speechId);
// The screen turns black (in) or the picture comes back (out) over
// `seconds`, through the registry's "FadeInterface" (nothing without one).
void StartFadeIn(float seconds);
void StartFadeOut(float seconds);
// An action-point effect on a character: an emitter on its model's node
// `nodeA` aimed at `nodeB`, named `script`, with the ramp time x, the rate
// factor y and the fade time z; recorded in FxReplayListInstance. Nothing
// when the generator or the first node is missing.
void StartActionPointFXOnPerso(int row, const char* script, const char* nodeA, const char* nodeB,
                               const char* effect, float x, float y, float z);
// Opcode 214 with a = -1: a mesh surface effect on the scene object, named
// `script`; 241: one on the character, in every pass (nothing when the
// character is not present). The generator is made when absent; both
// starts are recorded in FxReplayListInstance with the offsets.
void StartMeshFXOnObject(const char* object, const char* script, const char* effect, float x, float y, float z);
void StartMeshFXOnPerso(int row, const char* script, const char* effect, float x, float y, float z);
// The character's laser effect leaves the "Lasers FX" list and the record.
void RemovePersoLaser(int row);

// The hero's next weapon to draw; set by the game (unset, the request is
// dropped).
extern void (*RequestHeroWeapon)(int weapon);
