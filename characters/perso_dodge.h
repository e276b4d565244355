// The dodge of a computer-controlled character that is shot at or must
// reposition: a roll with one of its four dodge actions, a step to a free
// spot with ground beside or behind it, or standing its ground. AI mode 15
// waits for the roll to end, mode 14 walks the step.
#pragma once

// A shot at `row` by `other`: by chance, distance and difficulty it dodges
// (its AI timer takes `value`); otherwise it notices the shooter.
void DodgeOrNotice(int row, int other, float value);
// Picks and starts a dodge away from the opponent row; 0 for a character
// whose AI is frozen (nothing changes), else 1.
int Dodge(int row);
