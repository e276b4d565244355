// The script setters of the AI words; see perso_script_setters.h.
#include "characters/perso_script_setters.h"

#include "characters/ai_modes.h"
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "platform/ascii.h"
#include "platform/random.h"
#include "resources/level/trajectories.h"

#include <vector>

namespace {

// Writes into a character's record the orders a script gives its AI, and leaves acting on them to
// the code that reads the record. Every setter ignores a row outside the table. The surround and
// two-target setters also switch aiMode, so the last one called decides the mode, while the others
// only store values beside it. The random and target-of setters work out a slot or a second row,
// then hand it to the plain setter.
constexpr int kRandomSurroundSlots = 5;

}  // namespace

void SetPersoMode8Option(int row, int option, float radius) {
  if (!ValidPersoRow(row)) return;
  PersoTable[row].mode8Option = option;
  PersoTable[row].mode8Radius = radius;
}

// The chain is followed as a loop rather than by recursion: each step looks
// for the last holder of the requested slot, and a holder met before ends
// the chain with the slot taken there.
void SetPersoSurroundSlot(int row, int keyRow, int slot) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  std::vector<bool> visited(kPersoCount, false);
  visited[size_t(row)] = true;
  // If row 5 holds slot 2 around row 0, a row asking for it gets slot 0 around row 5, and if row 7
  // has that, slot 0 around row 7. Each further pass marks a new holder, so there is at most one
  // pass per table row.
  for (;;) {
    p.surroundSlot = slot;
    p.surroundKey = keyRow;
    int holder = -1;
    for (int i = 0; i < kPersoCount; ++i) {
      if (i == row) continue;
      if (PersoTable[i].surroundKey == keyRow && PersoTable[i].surroundSlot == slot) holder = i;
    }
    if (holder == -1 || visited[size_t(holder)]) break;
    visited[size_t(holder)] = true;
    keyRow = holder;
    slot = 0;
  }
  p.surroundNotice = 0;
  p.aiMode = kAiSurround;
}

void SetPersoRandomSurroundSlot(int row, int keyRow) {
  if (!ValidPersoRow(row)) return;
  const float r = float(platform::Rand()) / 32767.0f;
  int slot = int(r * float(kRandomSurroundSlots));
  // A draw of 32767 makes r 1.0 and the slot 5, one past the end of counts, so it is pulled back
  // to 4.
  if (slot >= kRandomSurroundSlots) slot = kRandomSurroundSlots - 1;
  int counts[kRandomSurroundSlots] = {};
  for (const Perso& other : PersoTable) {
    if (other.surroundKey != keyRow) continue;
    if (other.surroundSlot >= 0 && other.surroundSlot < kRandomSurroundSlots) ++counts[other.surroundSlot];
  }
  if (counts[slot] != 0) {
    slot = 0;
    for (int s = 1; s < kRandomSurroundSlots; ++s)
      if (counts[s] < counts[slot]) slot = s;
  }
  SetPersoSurroundSlot(row, keyRow, slot);
}

// Takes the slot without looking for another holder, and sets the notice that SetPersoSurroundSlot
// clears.
void SetPersoSurroundSlotNotice(int row, int keyRow, int slot) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  p.surroundSlot = slot;
  p.surroundKey = keyRow;
  p.surroundNotice = 1;
  p.aiMode = kAiSurround;
}

void SetPersoMayDodge(int row, int value) {
  if (ValidPersoRow(row)) PersoTable[row].mayDodge = value;
}

void SetPersoTargetOf(int row, int targetRow) {
  if (!ValidPersoRow(row)) return;
  int second = HeroRow;
  if (ValidPersoRow(targetRow)) {
    const int opponent = PersoTable[targetRow].opponentRow;
    if (ValidPersoRow(opponent) && IsPersoAlive(&PersoTable[opponent])) second = opponent;
  }
  SetPersoTwoTargets(row, targetRow, second);
}

void SetPersoTwoTargets(int row, int firstRow, int secondRow) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  p.mode12FirstRow = firstRow;
  p.mode12SecondRow = secondRow;
  p.aiMode = kAiInterpose;
}

void SetPersoFrozen(int row, int frozen) {
  // The field has the opposite sense: frozen 1 stores 0, frozen 0 stores 1.
  if (ValidPersoRow(row)) PersoTable[row].aiAllowed = 1 - frozen;
}

void BindPersoToPath(int row, const char* trajectoryName) {
  if (!ValidPersoRow(row) || !trajectoryName) return;
  const std::string wanted = UpperCasedAscii(trajectoryName);
  int found = -1;
  for (int t = 0; t < TrajectTotalCount && t < kTrajectRowCount; ++t) {
    const TrajectEntry& entry = TrajectTable[t];
    if (entry.loaded && entry.HasFile() && UpperCasedAscii(entry.Name()) == wanted) found = t;
  }
  if (found == -1) return;
  PersoTable[row].pathBound = 1;
  PersoTable[row].pathTraject = found;
}

void UnbindPersoPath(int row) {
  // pathTraject keeps its last value, so pathBound has to be tested before it is used.
  if (ValidPersoRow(row)) PersoTable[row].pathBound = 0;
}
