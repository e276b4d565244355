// Timed parts of computer characters' actions: the frame at which an
// attack strikes or fires, and the chance of a slow-motion death camera
// when the hero's shot knocks an enemy down.
#pragma once

// One character (rows 1..63) during a shooting state with a current
// attack: a hand blow once at its frame, a stick-up, stick or sphere area
// hit every frame from its frame, a gun shot once after its frame.
void GerePersoOrientedAction(int row);
// One character (rows 1..63) in a heavy impact from the hero: on frames of
// the 0.05 s interval a draw may start the slow-motion death camera within
// the action's frames 1 to 6 (ticks before frame 1, while the impact blends
// in, wait for it); once decided, the action is left alone.
void CheckDeathSlowMotion(int row);
