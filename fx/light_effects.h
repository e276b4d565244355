// Light effects: a coloured dynamic light started by the "LightGenManager"
// generators (Light.GEN) and handed to the views' light groups, which fade
// it in, hold it, fade it out and free it. The hit tables, the action
// points and the hero's lamp start them; the lamp keeps the light it gets.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "fx/fx_generator.h"
#include "math/vec.h"

#include <string>
#include <utility>

struct DynamicLight;

// A light sits this far out from its spawn point along its direction.
inline constexpr float kLightOffset = 50.0f;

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

  EffectRange fadeIn, hold, fadeOut;
  Vec4 colour{0.0f, 0.0f, 0.0f, 0.0f};
  EffectRange inner, outer;  // full strength up to inner, none beyond outer
  int spot = 0;
  int permanent = 0;  // "Inifinite"
  EffectRange cutOff;  // radians
  int direction = kGenereNormal;
  int charactersOnly = 0;
};

// Reads Light.GEN; no "DEFAULT" is made unless a section is named so.
class LightGenManager : public KindGenManager<LightGenerator> {
 public:
  LightGenManager();
};
