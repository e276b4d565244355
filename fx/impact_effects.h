// Impact decals: square marks (bullet holes, scorches, splashes) laid flat
// on the surface that was hit, facing along its normal, growing or
// shrinking over their life and fading at the end, from
// "DATAS/GENs/SFX/Impacts.GEN". The decal polygon goes to the polygon store
// of the object that was hit, so that it follows the object and is drawn
// with its other stuck-on polygons; the "Impacts FX" list only owns and ages
// the impacts.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/frame.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CompiledMesh;
class FxPolygon;
class FxPolygonStore;
struct Material;

class ImpactGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "ImpactGenManager";
  explicit ImpactGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ImpactGenerator"; }
  // A decal at the spawn's position facing along its normal, in the store
  // of its owner model under its polygon key.
  void Generate(FXSpawnInfo* info) override;

  std::string texture;
  uint32_t blend = kBlendAdd;
  EffectRange stay{2.0f, 0.0f}, disappear{1.0f, 0.0f}, halfSize{10.0f, 0.0f}, endZoom{0.0f, 0.0f};
  int randomTurn = 1;  // "Zrotate": a random angle about the normal
  class ImpactGenManager* manager = nullptr;
};

class ImpactGenManager : public KindGenManager<ImpactGenerator> {
 public:
  ImpactGenManager();
  std::string mapDir;
  float zOffset = -0.0002f;  // "ZOFFSET": read, not used

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};

struct ImpactInstance {
  FxPolygonStore* store = nullptr;
  int32_t key = -1;  // the store list it joins (the face hit)
  Frame frame;       // the decal's placement, following the object hit
  FxPolygon* polygon = nullptr;
  float halfSize = 0.0f, sizeSpeed = 0.0f;  // per second
  float stay = 0.0f, disappear = 0.0f, disappearTotal = 0.0f;
  ImpactInstance* next = nullptr;
};

class ImpactsFXList;

// The impacts of one pair of pass codes.
struct ImpactGroup {
  std::string firstCode, secondCode;
  int32_t lastFrame = -1;
  int hidden = 1;
  std::vector<FxPolygonStore*> stores;  // the stores it has used
  ImpactInstance* impacts = nullptr;
  int32_t count = 0;
  ImpactsFXList* list = nullptr;
  ImpactGroup* next = nullptr;

  void Update(float dt);
  void PurgeDead();
};

class ImpactsFXList : public QuietFXList {
 public:
  static constexpr const char* kName = "Impacts FX";
  ImpactsFXList() = default;
  // Frees the groups and the free impacts (the stores recycle the polygons).
  ~ImpactsFXList() override;
  const char* GetName() const override { return kName; }
  // The impacts in the stores of that model go at once.
  void DetachModel(CompiledMesh* model, float fadeSeconds) override;
  void Update(int32_t frameNumber, float dt) override;
  // The groups of the pass note the frame; the stores draw the polygons.
  void Draw(int32_t frameNumber, float dt, const char* pass) override;
  void PurgeDead(int32_t frameNumber, float dt) override;

  // A decal of half size `halfSize` placed by `placement` and turned by
  // `turnAngle` about its normal, in the store of `object`; null when the
  // object has no store (no mesh) or there is no polygon pool.
  ImpactInstance* AddImpact(CompiledMesh* object, Frame* objectFrame, Frame* placement, int32_t key,
                            Material* material, float halfSize, float stay, float disappear, float endZoom,
                            float turnAngle, const char* passCode, const char* secondCode);
  // Back on the free chain, its frame no longer following anything.
  void Recycle(ImpactInstance* impact);

  int32_t counter = 0;
  ImpactInstance* freeImpacts = nullptr;
  int32_t groupCount = 0;
  ImpactGroup* groups = nullptr;
};
