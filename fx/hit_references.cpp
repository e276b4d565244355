// The references of a hit-table entry; see hit_references.h.
#include "fx/hit_references.h"

#include "fx/fx_generator.h"
#include "fx/gen_manager_list.h"
#include "platform/ascii.h"
#include "resources/gen_file.h"
#include "shell/debug_stream.h"

// Resolves the effect names of a hit-table entry to generators, collects them and starts them when
// the entry plays. ReadEffectReference turns a name into a generator with a probability, the Add
// methods store the result, and Start reads both lists without changing them. An exclusive
// reference has to go in through AddExclusive, because StartExclusive scales its draw by
// totalWeight, which must stay the sum of the weights in that list.
void HitReferences::AddIndependent(const EffectReference& reference) {
  independent.insert(independent.begin(), reference);
}

void HitReferences::AddExclusive(const EffectReference& reference) {
  exclusive.insert(exclusive.begin(), reference);
  totalWeight += reference.probability;
}

void HitReferences::Start(FXSpawnInfo* info) const {
  for (const EffectReference& ref : independent)
    if (ref.Plays()) ref.generator->Generate(info);
  StartExclusive(info);
}

void HitReferences::StartExclusive(FXSpawnInfo* info) const {
  if (exclusive.empty()) return;
  const float x = EffectRandom() * totalWeight;
  float sum = 0.0f;
  for (const EffectReference& ref : exclusive) {
    // With weights 1 and 3 the total is 4; a random value of 0.5 gives x = 2, the sum 1 is below
    // it, the sum 4 is not, so the second reference plays.
    sum += ref.probability;
    if (sum >= x) {
      ref.generator->Generate(info);
      return;
    }
  }
}

bool ReadEffectReference(GenFile& file, const std::string& nameKey, const char* probabilityKey,
                         const char* managerName, const char* kindWord, const std::string& diagnosticOwner,
                         EffectReference* out) {
  std::string name = file.GetString(nameKey.c_str(), "");
  if (name.empty()) return false;
  // Both the lookup and the diagnostic below use the upper-case form of the name.
  UpperCaseAscii(name);
  const float p = probabilityKey ? file.GetFloat(probabilityKey, 1.0f) : 1.0f;
  FXGenManager* manager = GenManagerList ? GenManagerList->FindManager(managerName) : nullptr;
  FXGenerator* target = manager ? manager->FindGenerator(name) : nullptr;
  if (!target) {
    DebugStream << BadReferenceText(diagnosticOwner, kindWord, name) << '\n';
    return false;
  }
  *out = EffectReference{target, p};
  return true;
}
