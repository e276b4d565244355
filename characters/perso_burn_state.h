// A character's body state: the regrowth of destroyed flag groups, life
// regeneration and burning. Created in its initial state when a character
// is bound to its type; the regrowth, regeneration and burning come with
// the character drawing, so it holds nothing yet.
#pragma once

struct Perso;

struct PersoBurnState {};

// The scene drawing advances a drawn character's body state once per frame
// number; with nothing to regrow, regenerate or burn yet, it does nothing.
void UpdatePersoBodyState(PersoBurnState* state, Perso* perso, float frameTime, int frameNumber);
