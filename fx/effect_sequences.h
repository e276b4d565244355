// Effect sequences over action points: up to eight steps, each an
// action-point effect at a named point of a model (aimed at a second point)
// or a lightning bolt between named points. A bullet names its sequence
// ("B_FX") and firing plays it; animation events play them too. They are
// read from SequenceAPFX.GEN and started only by Play.
#pragma once

#include "fx/fx_framework.h"

#include <string>
#include <utility>
#include <vector>

class MeshObject;

class SequenceAPGenerator : public FXGenerator {
 public:
  explicit SequenceAPGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "SequenceAPGenerator"; }
  // Starts nothing: sequences are started by Play only.
  void Generate(FXSpawnInfo*) override {}

  // The step is put first; an effect name no action-point effect bears is
  // skipped (false).
  bool AddActionPointStep(const std::string& point, const std::string& towards, const std::string& effect);
  bool AddEclairStep(const std::string& start, const std::string& towards, const std::string& end,
                     const std::string& eclair);
  // Plays every step on the points of the spawn's mesh object (its
  // auxPointer), else of `object`. A step whose points are missing is
  // skipped.
  void Play(const FXSpawnInfo& spawn, MeshObject* object);

  struct ActionPointStep {
    std::string point, towards;
    FXGenerator* effect;
  };
  struct EclairStep {
    std::string start, towards, end;
    class EclairGenerator* eclair;
  };
  std::vector<ActionPointStep> actionPointSteps;  // newest first
  std::vector<EclairStep> eclairSteps;            // newest first
};

class SequenceAPGenManager : public FXGenManager {
 public:
  static constexpr const char* kName = "SequenceAPGenManager";
  // Reads SequenceAPFX.GEN; a missing file leaves no sequence.
  SequenceAPGenManager();

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override {
    return new SequenceAPGenerator(generatorName);
  }
};
