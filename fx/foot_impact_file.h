// One loaded foot-impact table: footstep effects keyed by foot action and
// by wall or material number, looked up from the most to the least
// specific. The character types share the tables by file name.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_generator.h"

#include <string>
#include <utility>
#include <vector>

// One footstep entry "<action>_<surface>_<kind>": its visual references
// each by probability, one of its sounds at random, and the interval the
// collision pass waits before the same foot repeats it.
class FootHitWallGenerator : public FXGenerator {
 public:
  FootHitWallGenerator(std::string entryName, int action, int surface, int kind)
      : FXGenerator(std::move(entryName)), footAction(action), surfaceNumber(surface), surfaceKind(kind) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "FootHitWallGenerator"; }
  // Every independent reference whose draw passes its probability, then
  // the sound choice at rand() modulo their count.
  void Generate(FXSpawnInfo* info) override;

  int footAction;     // -1: any action
  int surfaceNumber;  // wall or material number; -1: any
  int surfaceKind;    // 0 wall, 1 material
  float repeatMin = 0.0f;    // seconds
  float repeatRange = 0.0f;  // seconds
  std::vector<EffectReference> independent;  // newest first
  std::vector<FXGenerator*> sounds;          // newest first
};

struct FootImpactFile {
  FootImpactFile() = default;
  FootImpactFile(const FootImpactFile&) = delete;
  FootImpactFile& operator=(const FootImpactFile&) = delete;
  // Deletes the generators.
  ~FootImpactFile();

  // The entry of exactly that key; null when none.
  FootHitWallGenerator* Find(int action, int surface, int kind) const;
  // Takes the generator, in front.
  void Add(FootHitWallGenerator* generator);
  // Plays the first entry of: action and wall, any action and wall, action
  // and material, any action and material; returns it (null when none).
  FootHitWallGenerator* GenerateHit(int action, int wall, int material, FXSpawnInfo* spawn);

  std::string name;  // as the character type gives it
  std::vector<FootHitWallGenerator*> generators;  // owned, newest first
  FootHitWallGenerator* last = nullptr;
  FootImpactFile* next = nullptr;
};
