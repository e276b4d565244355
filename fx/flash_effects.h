// Flashes: short camera-facing bright sprites at a point (muzzle flashes,
// the glint of an impact), from "DATAS/GENs/SFX/Flash.GEN". A flash is never
// hidden by geometry once made: it is drawn just beyond the camera's near
// plane at the screen position of its point; a flash whose point the camera
// cannot see when it starts is not made at all. Live flashes live in the
// "Flash FX" list.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <utility>

struct Material;

class FlashGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "FlashGenManager";
  explicit FlashGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "FlashGenerator"; }
  // One flash at the spawn's position (its directions and pass codes are
  // not used).
  void Generate(FXSpawnInfo* info) override;

  std::string texture;
  uint32_t blend = kBlendAdd;
  EffectRange stay, disappear, size, alpha, zoom;  // zoom: the size factor at the end
  int attenuate = 1;  // 0: the same screen size near and far
  class FlashGenManager* manager = nullptr;
};

class FlashGenManager : public KindGenManager<FlashGenerator> {
 public:
  FlashGenManager();
  std::string mapDir;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};

struct FlashInstance {
  float life = 0.0f, stay = 0.0f, disappear = 0.0f, disappearTotal = 0.0f;
  float width = 0.0f, height = 0.0f;  // size x the texture's sides over its larger one
  float alpha = 0.0f;                 // carried, not drawn
  float zoom = 0.0f;
  int attenuate = 1;
  Vec3 position{0.0f, 0.0f, 0.0f};
  Material* material = nullptr;  // one cache reference held
  FlashInstance* next = nullptr;
};

class FlashFXList : public QuietFXList {
 public:
  static constexpr const char* kName = "Flash FX";
  FlashFXList() = default;
  // Frees the live and the free flashes with their material references.
  ~FlashFXList() override;
  const char* GetName() const override { return kName; }
  void Update(int32_t frameNumber, float dt) override;
  // Draws every live flash once per frame, in the first pass that draws
  // the list, whatever its code (the scene's zone passes, mirrors and "XX"
  // all come in one frame).
  void Draw(int32_t frameNumber, float dt, const char* pass) override;

  // A flash at `position` unless its point lies only nearer than the near
  // plane of CurrentViewProjection or something stands between it and the
  // camera; null when none is made.
  FlashInstance* AddFlash(const Vec3& position, Material* material, float stay, float disappear, float size,
                          float alpha, float zoom, int attenuate);

  int32_t count = 0;
  FlashInstance* live = nullptr;
  FlashInstance* freeFlashes = nullptr;  // recycled records
  int32_t lastFrame = -1;
};
