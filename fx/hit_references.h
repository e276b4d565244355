// The effects one hit-table entry starts: references to definitions of
// other kinds that each play by their own probability, and a set of
// which exactly one plays, chosen by weight. The body table, the foot
// table's visual part and the action-point effects' sounds share it.
#pragma once

#include "fx/effect_definition_file.h"

#include <string>
#include <vector>

struct FXSpawnInfo;

struct HitReferences {
  // Newest pair first (pairs are put in front as they are read).
  std::vector<EffectReference> independent;
  std::vector<EffectReference> exclusive;  // probability: the weight
  float totalWeight = 0.0f;

  // Puts the pair in front of its list (the weight added to the total for
  // an exclusive one).
  void AddIndependent(const EffectReference& reference);
  void AddExclusive(const EffectReference& reference);
  // Every independent reference whose draw passes its probability, front
  // to back, then the exclusive one chosen by weight.
  void Start(FXSpawnInfo* info) const;
  // One draw x = r x total weight; the first exclusive pair whose running
  // sum of weights is not below x plays. Nothing when the list is empty.
  void StartExclusive(FXSpawnInfo* info) const;
};

class GenFile;

// One reference of the selected section: the name under `nameKey`
// (skipped when empty) looked up in the manager `managerName`, its
// probability under `probabilityKey` (default 1.0; none: always 1.0). False
// when the name is empty or unknown; an unknown name writes
// BadReferenceText (owner, kindWord, name) to the debug stream.
bool ReadEffectReference(GenFile& file, const std::string& nameKey, const char* probabilityKey,
                         const char* managerName, const char* kindWord, const std::string& diagnosticOwner,
                         EffectReference* out);
