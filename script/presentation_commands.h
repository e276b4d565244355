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
// An action-point effect between two nodes of a character. The effect
// generators do not exist yet: nothing starts.
void StartActionPointFXOnPerso(int row, const char* passCode, const char* nodeA, const char* nodeB,
                               const char* effect, float x, float y, float z);
// The character's laser effect leaves the "Lasers FX" list and the record.
void RemovePersoLaser(int row);

// The hero's next weapon to draw; set by the game (unset, the request is
// dropped).
extern void (*RequestHeroWeapon)(int weapon);
