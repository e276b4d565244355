// Explosion marks and shake ("DATAS/GENs/SFX/ActionExplode.GEN"): an
// explosion leaves a stain cast from each side of a point off the surface
// it hit and shakes the screen the more, the nearer the camera is.
#pragma once

#include "fx/fx_framework.h"

#include <string>

class TacheGenerator;

class ExplodeActionGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "ExplodeActionGenManager";
  explicit ExplodeActionGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ExplodeActionGenerator"; }
  // Six stains around the point 50 units off the surface (when a stain is
  // named), then the shake for the current camera's distance.
  void Generate(FXSpawnInfo* info) override;

  float power = 0.0f;            // kept, not used
  float deflagrationSpeed = 0.0f;  // kept, not used
  TacheGenerator* stain = nullptr;
};

class ExplodeActionGenManager : public KindGenManager<ExplodeActionGenerator> {
 public:
  // Reads the file; a missing one leaves no generators.
  ExplodeActionGenManager();
};

// The shake's amplitude for a camera `distance` units from the centre:
// 16 k + 0.5 with k = 1 below 160, (1600 - d) / 1280 up to 1600 (1.125 at
// 160), 0 beyond.
float ExplosionShakeAmplitude(float distance);
