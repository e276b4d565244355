// What happens when an action plays out: the follow-up action of each
// ended action (ends of moves, loops, deaths, impacts, weapon draw and
// holster, jumps, sticks, reloads), the end of the hero's upper-body action
// and the end of a computer character's shot, which counts its ammunition.
#pragma once

// Called by the frame step when the primary action's time passed its last
// frame; the running priority falls to 0 (a frozen death keeps it).
void OnPersoActionEnd(int row);
void OnPersoUpperActionEnd(int row);
void OnPersoShotEnd(int row);
