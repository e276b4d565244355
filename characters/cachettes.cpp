// Hideout and attack-position records from trajectory rows; see cachettes.h.
#include "characters/cachettes.h"

#include "resources/level/trajectories.h"

Cachette* HideoutCachettes[kHideMaxCachettes] = {};
int HideoutCachetteCount = 0;
Cachette* AttackCachettes[kAttcMaxCachettes] = {};
int AttackCachetteCount = 0;

namespace {

void AddFromTraject(int row, Cachette** table, int& count, int capacity) {
  if (row < 0 || row >= kTrajectRowCount) return;
  const TrajectEntry& t = TrajectTable[row];
  if (!t.HasFile()) return;
  for (int p = 0; p < t.PointCount() && count < capacity; ++p) {
    // A record a previous level left behind (counts reset, records kept).
    delete table[count];
    Cachette* c = new Cachette;
    c->position = t.Position(p);
    c->second = t.SecondVector(p);
    c->orientation = t.Orientation(p);
    c->parameters[0] = t.HideoutParameter(0);
    c->parameters[1] = t.HideoutParameter(1);
    table[count++] = c;
  }
}

void DeleteAll(Cachette** table, int& count) {
  for (int i = 0; i < count; ++i) {
    delete table[i];
    table[i] = nullptr;
  }
  count = 0;
}

}  // namespace

void InitCachettesFromTraject(int row) { AddFromTraject(row, HideoutCachettes, HideoutCachetteCount, kHideMaxCachettes); }

void InitAttackPosFromTraject(int row) { AddFromTraject(row, AttackCachettes, AttackCachetteCount, kAttcMaxCachettes); }

void ResetCachetteCounts() {
  HideoutCachetteCount = 0;
  AttackCachetteCount = 0;
}

void DeleteAllCachettes() {
  DeleteAll(HideoutCachettes, HideoutCachetteCount);
  DeleteAll(AttackCachettes, AttackCachetteCount);
}
