// Action rays as effect definitions ("DATAS/GENs/SFX/ActionRay.GEN"): the
// impact reactions rays can cause (registered with the action-ray manager,
// which applies rays to the characters every frame) and the named rays
// that action-point effects start.
#pragma once

#include "fx/fx_framework.h"

#include <string>

class ActionRayGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "ARayGenManager";
  explicit ActionRayGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ActionRayGenerator"; }
  // Starts one ray through ARayManagerInstance (power x the spawn's power,
  // the spawn's pass code when bound, else "XX"); the instance's owner is
  // the spawn's name. Nothing for an impact type that is not registered.
  void Generate(FXSpawnInfo* info) override;

  std::string impactType;
  float life = 0.0f;  // seconds
  int endless = 0;
  int oneFrame = 0;
  int passCodeBound = 0;
  float power = 0.0f;
  float rayIn = 0.0f;
  float rayOut = 0.0f;  // above rayIn, or equal to it (a step)
};

class ARayGenManager : public KindGenManager<ActionRayGenerator> {
 public:
  // Reads the file: TYPE sections into ARayManagerInstance's impacts, ARAY
  // sections into rays. A missing file registers nothing.
  ARayGenManager();
};
