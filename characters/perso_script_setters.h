// The script commands that set a character's AI words: patrol option,
// position slots around another character, dodging, the two-target mode,
// freezing and binding to a path. `row` is the script's current character.
#pragma once

void SetPersoMode8Option(int row, int option, float radius);
// Slot 0..4 around the key character: a random one when free, else the
// least used (the first of equal counts).
void SetPersoRandomSurroundSlot(int row, int keyRow);
// The slot around the key character; when another character holds it, slot
// 0 around that holder instead, and so on along the chain of holders (a
// chain that comes back to a character already visited stops there).
void SetPersoSurroundSlot(int row, int keyRow, int slot);
void SetPersoSurroundSlotNotice(int row, int keyRow, int slot);
void SetPersoMayDodge(int row, int value);
// The target's opponent (when alive, else the hero) becomes the second
// target of SetPersoTwoTargets.
void SetPersoTargetOf(int row, int targetRow);
void SetPersoTwoTargets(int row, int firstRow, int secondRow);
void SetPersoFrozen(int row, int frozen);
// The last loaded trajectory of that name (both upper-cased, exact) binds
// the character to its path; no such trajectory changes nothing.
void BindPersoToPath(int row, const char* trajectoryName);
void UnbindPersoPath(int row);
