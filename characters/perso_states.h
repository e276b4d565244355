// Questions the AI, the hero controls and the close combat ask about a
// character: is it shooting, standing or walking, which perception entry is its target, and
// which of its attacks fits a distance.
#pragma once

struct Perso;

// The action code when the character is shooting (6, 44-46, 72-77), else 0.
// For the controlled character its upper-body action is read.
int TestPersoStateSet1(const Perso* record);
// 1 when the character stands (action 0, 78 or 79), else 0.
int TestPersoStateSet2(const Perso* record);
// 1 when the character walks (action 1 or 71), else 0.
int TestPersoStateSet3(const Perso* record);
// The index of the perception entry of `row` when that character is seen,
// else -1.
int FindSeenEntry(const Perso* record, int row);
// The same for the character's target row.
int FindSeenTarget(const Perso* record);
// The first read attack of the posture group in use, of this kind, whose
// distances contain the distance; -1 when none.
int FindPersoAttack(int row, int kind, float distance);
