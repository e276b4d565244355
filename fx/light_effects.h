// Light effects: a coloured dynamic light started by the "LightGenManager"
// generators and handed to the views' light groups, which fade it and free
// it. Least form: Light.GEN is not read, so generators exist only when
// asked for by name and have no colour, times or distances of their own:
// the light they start is a black point light at the spawn's position.
#pragma once

#include "fx/fx_generator.h"
#include "fx/fx_framework.h"

#include <string>
#include <utility>

struct DynamicLight;

class LightGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "LightGenManager";
  explicit LightGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "LightGenerator"; }
  // Starts a light and drops it.
  void Generate(FXSpawnInfo* info) override { CreateLight(info); }
  // A light of the group named by the spawn's pass code; null without the
  // light groups. The groups own it: a light not made permanent is freed
  // when its times have run out.
  DynamicLight* CreateLight(FXSpawnInfo* info);
};

class LightGenManager : public KindGenManager<LightGenerator> {};
