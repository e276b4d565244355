// Projected stains ("taches", "DATAS/GENs/SFX/Tache.GEN"): a texture cast
// onto the level like a slide: a small camera at the spawn point aimed
// along the chosen direction cuts every level face in its view that faces
// it, clips it to the view and maps the texture by projection, so that a
// stain wraps over corners and across objects. The polygons go to the
// stores of the objects they lie on, which draw them; the "Taches FX" list
// ages and fades them out.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/vec.h"
#include "view/camera_base.h"

#include <cstdint>
#include <string>
#include <vector>

class FxPolygon;
class FxPolygonStore;
class TachesFXList;
struct Material;

class TacheGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "TacheGenManager";
  explicit TacheGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "TacheGenerator"; }
  // One stain from the spawn's position along the chosen direction with
  // its spread (draws: the three spread values, then far, roll, field of
  // view, disappear, stay and depth-fade start), with the spawn's codes.
  void Generate(FXSpawnInfo* info) override;
  // The same from `position` along `direction` without spread; the far
  // distance drawn is scaled by `farScale`.
  void ProjectStain(const Vec3& position, const Vec3& direction, float farScale, const char* passCode,
                    const char* secondCode);

  std::string texture;
  uint32_t blend = kBlendAdd;
  EffectRange stay, disappear, fieldOfView, roll, far, fadeStart;
  int direction = kGenereBounce;
  float dirVariance = 0.0f;
  class TacheGenManager* manager = nullptr;

 private:
  void Add(const Vec3& position, const Vec3& target, float farScale, const char* passCode, const char* secondCode);
};

class TacheGenManager : public KindGenManager<TacheGenerator> {
 public:
  TacheGenManager();
  std::string mapDir;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};

// The camera that casts a stain: each face it is given becomes a clipped
// polygon with projected texture coordinates and a fade with depth, filed
// with the list's current stain.
class StainCamera : public CameraBase {
 public:
  explicit StainCamera(TachesFXList* owner) : list(owner) {}
  void OnFaceInView(CompiledMesh* mesh, Frame* objectFrame, float x, float y, float z, int face) override;
  // Also moves the depth from which the stain fades.
  void SetNearFar(float nearDistance, float farDistance) override;
  void SetAttenuation(float fraction);

  float attenuationFraction = 0.75f;
  float attenuationStart = 0.0f;
  TachesFXList* list;
};

// A stain polygon and the store key (the face) it is filed under.
struct StainPolygon {
  FxPolygon* polygon;
  int32_t key;
};

// The polygons of one stain on one object.
struct StainEntry {
  FxPolygonStore* store = nullptr;
  std::vector<StainPolygon> polygons;
  float stay = 0.0f, disappear = 0.0f, disappearTotal = 0.0f;
  StainEntry* next = nullptr;
};

// The stains of one pair of pass codes.
struct StainGroup {
  std::string firstCode, secondCode;
  int32_t lastFrame = -1;
  int32_t hidden = 1;
  StainEntry* entries = nullptr;  // newest first
  int32_t count = 0;
  StainGroup* next = nullptr;

  // While stay is not below 0 it runs down; then disappear does, and the
  // polygons' alpha follows disappear / its total.
  void Update(float dt);
  // Entries whose disappear ran out leave their stores and go to `freeEntries`.
  void PurgeDead(StainEntry*& freeEntries);
  // Entries on the store leave it at once and go to `freeEntries`.
  void DropStore(const FxPolygonStore* store, StainEntry*& freeEntries);
};

class TachesFXList : public QuietFXList {
 public:
  static constexpr const char* kName = "Taches FX";
  TachesFXList() : camera(this) {}
  // The groups and free entries; the polygons belong to the stores.
  ~TachesFXList() override;
  const char* GetName() const override { return kName; }
  // Stains follow no model: a killed character's body keeps its stains
  // for their time. When a store goes (the level unloads, an object is
  // destroyed, a character removed), the stains on it leave it at once.
  void ReleaseStore(FxPolygonStore* store) override;
  void Update(int32_t frameNumber, float dt) override;
  // Notes the frame on the groups of the pass (the stores draw).
  void Draw(int32_t frameNumber, float dt, const char* pass) override;
  void PurgeDead(int32_t frameNumber, float dt) override;

  // Casts one stain: every face of the level objects whose mesh name
  // starts with one of the two codes (exactly: "XX" is no wildcard here)
  // inside the camera's view and facing it.
  void AddStain(Material* material, float stay, float disappear, const Vec3& position, const Vec3& target,
                float fieldOfView, float roll, float far, float attenuationFraction, const char* passCode,
                const char* secondCode);
  // Files a cut polygon of the object with the current stain.
  void AddFacePolygon(CompiledMesh* mesh, Frame* objectFrame, FxPolygon* polygon, int face);
  // The group of the two codes (in either order), made when absent.
  StainGroup* GroupFor(const char* passCode, const char* secondCode);

  int32_t counter = 1;
  StainEntry* freeEntries = nullptr;
  int32_t groupCount = 0;
  StainGroup* groups = nullptr;
  Material* material = nullptr;  // of the stain being made
  float stay = 0.0f, disappear = 0.0f;
  StainGroup* group = nullptr;
  StainEntry* entry = nullptr;
  StainCamera camera;
};
