// What the action code asks of the AI: returning a character to its default
// mode, the AI events an ended run of shots or a blocked line of fire
// raises, the noise that alerts the characters who hear it and the attacks
// an action start disables.
#pragma once

struct Perso;

// Nothing in mode 19. A character with a patrol trajectory (and not the
// player) is attached to it again; otherwise, unless in mode 6 or 7, mode 1,
// no target and A_STAT.
void ResumePersoDefaultMode(int row);
// AI event 1..5 (take cover, change posture, reload, reposition, go to an
// attack position); other kinds do nothing.
void PersoEvent(Perso* record, int kind);
// Every character that `row`'s list holds nearer than `distance` gets an
// entry of `row` (remembered).
void AlertNearbyPerceivers(int row, float distance);
// Every enabled attack whose end action is the character's new action is
// disabled.
void DisableAttacksEndedBy(int row);
