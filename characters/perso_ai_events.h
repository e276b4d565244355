// What the action code asks of the AI: returning a character to its default
// mode, AI events, the noise that alerts the characters who hear it and the
// attacks an action start disables. The AI modes, perception and attack
// choice are not built yet; these are their least forms.
#pragma once

struct Perso;

// Nothing in mode 19. A character with a patrol trajectory (and not the
// player) would be attached to it: no trajectory player moves characters
// yet, so it is left as it is. Otherwise, unless in mode 6 or 7, mode 1, no
// target and A_STAT.
void ResumePersoDefaultMode(int row);
// AI event 1..5; no AI answers events yet.
void PersoEvent(Perso* record, int kind);
// The characters that hear `row` within `distance` would perceive it; no
// perception list is kept yet.
void AlertNearbyPerceivers(int row, float distance);
// The attacks whose end action is the new action would be disabled; the
// attacks' enabled word comes with the attack choice, so nothing is.
void DisableAttacksEndedBy(int row);
