// One loaded foot-impact table: footstep effects keyed by foot action and
// by wall or material number, looked up from the most to the least
// specific. The character types share the tables by file name.
#pragma once

#include "fx/fx_generator.h"

#include <string>
#include <utility>
#include <vector>

// One footstep effect entry.
class FootHitGenerator : public FXGenerator {
 public:
  explicit FootHitGenerator(std::string entryName) : FXGenerator(std::move(entryName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "FootHitGenerator"; }
  int action = 0;   // -1: any action
  int key = 0;      // wall or material number
  int keyKind = 0;  // 0 wall, 1 material
  float minDelay = 0.0f;    // seconds
  float delayRange = 0.0f;  // seconds
  int plays = 0;
  void Generate(FXSpawnInfo*) override { ++plays; }
};

struct FootImpactFile {
  std::string name;  // as the character type gives it
  std::vector<FootHitGenerator*> generators;  // not owned
  FootHitGenerator* last = nullptr;
  FootImpactFile* next = nullptr;

  // Plays the first entry of: action and wall, any action and wall, action
  // and material, any action and material; returns it (null when none).
  FootHitGenerator* GenerateHit(int action, int wall, int material, FXSpawnInfo* spawn) {
    const int keys[4][3] = {{action, wall, 0}, {-1, wall, 0}, {action, material, 1}, {-1, material, 1}};
    for (const auto& k : keys) {
      for (FootHitGenerator* g : generators) {
        if (g->action == k[0] && g->key == k[1] && g->keyKind == k[2]) {
          g->Generate(spawn);
          last = g;
          return g;
        }
      }
    }
    last = nullptr;
    return nullptr;
  }
};
