// Spray sheets ("gerbes", "DATAS/GENs/SFX/Gerbe.GEN"): short-lived
// textured splashes of two crossed quads standing on a hit point and
// leaning along a direction, growing from a start size to an end size,
// then fading out (blood spurts, splashes, dust). Live sheets live in the
// "Gerbe FX" list.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/vec.h"

#include <cstdint>
#include <string>

struct Material;

class GerbeGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "GerbeGenManager";
  explicit GerbeGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "GerbeGenerator"; }
  // One sheet at the spawn's position along the chosen direction with
  // its spread. Draws: the spin (when set), the three spread values, then
  // hold, fade, start width, end width, start height, end height, alpha
  // and zoom share.
  void Generate(FXSpawnInfo* info) override;

  std::string texture;
  uint32_t blend = kBlendAdd;
  EffectRange hold, fade, zoomShare, startWidth, startHeight, endWidth, endHeight, alpha;
  float dirVariance = 0.0f;
  int spin = 1;  // 1: each sheet turned by a random angle about its axis
  int direction = kGenereBounce;
  class GerbeGenManager* manager = nullptr;
};

class GerbeGenManager : public KindGenManager<GerbeGenerator> {
 public:
  GerbeGenManager();
  std::string mapDir;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};

struct GerbeSheet {
  float life = 0.0f;  // total left
  float holdLeft = 0.0f, fadeLeft = 0.0f, fadeTime = 0.0f;
  float zoomLeft = 0.0f, zoomTime = 0.0f;
  float startWidth = 0.0f, endWidth = 0.0f, startHeight = 0.0f, endHeight = 0.0f;
  float alpha = 1.0f;
  // The placement: the sheet stands on `position`, its local z along the
  // direction, turned by `spinAngle` about that axis.
  Vec3 position{0.0f, 0.0f, 0.0f};
  Quaternion orientation{0.0f, 0.0f, 0.0f, 1.0f};
  float spinAngle = 0.0f;
  Material* material = nullptr;  // one cache reference held
  GerbeSheet* next = nullptr;

  // The alpha and the sides it is drawn with now.
  float DrawnAlpha() const;
  void DrawnSize(float* width, float* height) const;
  // The world corners of the first (plane y = 0) or second (x = 0) quad.
  void Corners(int quad, float width, float height, Vec3 out[4]) const;
};

class GerbeFXList : public QuietFXList {
 public:
  static constexpr const char* kName = "Gerbe FX";
  GerbeFXList() = default;
  // Frees the live and pooled sheets with their material references.
  ~GerbeFXList() override;
  const char* GetName() const override { return kName; }
  // Ages the sheets; those whose life ran out go back to the pool.
  void Update(int32_t frameNumber, float dt) override;
  // Draws every sheet once per frame number, whatever the pass.
  void Draw(int32_t frameNumber, float dt, const char* pass) override;

  GerbeSheet* AddSheet(const Vec3& position, const Quaternion& orientation, Material* material, float hold,
                       float fade, float startWidth, float endWidth, float startHeight, float endHeight, float alpha,
                       float zoomShare, float spinAngle);

  int32_t count = 0;
  GerbeSheet* live = nullptr;  // newest first
  GerbeSheet* pool = nullptr;
  int32_t lastFrame = -1;
};
