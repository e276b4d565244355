// Mesh effects: a whole object model shown for a while (a glowing shell
// that grows and turns, the hero's light cone, a shell case thrown by a
// spray), from "DATAS/GENs/SFX/Mesh.GEN". Live instances are kept in the
// "MeshFX FX" list, pooled per kind and grouped by their pair of pass
// codes; each fades in, stays and fades out, can scroll the texture
// coordinates of two layers, and is either animated (scale and turn over
// its life) or thrown as a small rigid body that falls and bounces.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "fx/fx_generator.h"
#include "math/collision/debris_body.h"
#include "math/frame.h"
#include "math/key_curve_pool.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <utility>

class MeshFXList;
class MeshObject;
struct Material;

// MeshInstance::flags bits.
inline constexpr uint32_t kMeshEffectEndless = 0x1;        // never aged nor purged
inline constexpr uint32_t kMeshAlphaByViewAngle = 0x2;     // alpha follows |normal . view|^3
inline constexpr uint32_t kMeshScrollU1 = 0x4;
inline constexpr uint32_t kMeshScrollV1 = 0x8;
inline constexpr uint32_t kMeshScrollU2 = 0x10;
inline constexpr uint32_t kMeshScrollV2 = 0x20;
inline constexpr uint32_t kMeshScrollLayer1 = kMeshScrollU1 | kMeshScrollV1;
inline constexpr uint32_t kMeshScrollLayer2 = kMeshScrollU2 | kMeshScrollV2;

// Scroll offsets wrap back by this much once above it.
inline constexpr float kMeshScrollWrap = 200.0f;

enum MeshInstanceKind : int { kAnimatedMesh = 0, kPhysicsMesh = 1 };
enum MeshScroll : int { kScrollU1, kScrollV1, kScrollU2, kScrollV2, kScrollCount };

class MeshInstance {
 public:
  MeshInstance() = default;
  // Gives back the model and layer material references.
  virtual ~MeshInstance();
  MeshInstance(const MeshInstance&) = delete;
  MeshInstance& operator=(const MeshInstance&) = delete;

  // Writes the drawing placement into `out`.
  virtual void GetPlacement(Frame* out) = 0;
  virtual void OnRemove() {}
  // Scrolls and runs the phases; returns the step the kind animates with.
  virtual float Update(float dt);
  virtual int GetKind() const = 0;
  // Draws the first mesh of the model in CurrentViewProjection.
  void Draw();

  void Setup(MeshObject* newModel, Frame* placement, Frame* attach, uint32_t newKind, float appear, float stay,
             float disappear, uint32_t newFlags);
  // Hangs the own frame under `attach` keeping its world placement (none:
  // only leaves the previous one).
  void AttachToFrame(Frame* attach);
  void SetLayerMaterial(Material* material);
  // The fade of the phases: 1 for an endless instance.
  float Alpha() const;
  // The per-corner texture pairs of the scrolled layers, set on the mesh
  // renderer for the next draw.
  void ApplyTileScroll();

  uint32_t flags = 0;
  Frame* attachFrame = nullptr;
  MeshObject* model = nullptr;  // one model reference held
  Frame frame;                  // the instance's placement
  uint32_t kind = 0;            // the model's cache kind, or-ed into its materials
  Material* layerMaterial = nullptr;
  float appearLeft = 0.0f, appearTotal = 0.0f, stayLeft = 0.0f, disappearLeft = 0.0f, disappearTotal = 0.0f;
  float scrollOffset[kScrollCount] = {};
  float scrollSpeed[kScrollCount] = {};
  MeshFXList* list = nullptr;
  MeshInstance* next = nullptr;
};

class AnimatedMeshInstance : public MeshInstance {
 public:
  void Setup(MeshObject* newModel, Frame* placement, Frame* attach, uint32_t newKind, float appear, float stay,
             float disappear, float scaleStart, float scaleEnd, float turnStart, float turnEnd);
  void GetPlacement(Frame* out) override;
  float Update(float dt) override;
  int GetKind() const override { return kAnimatedMesh; }

  float scale = 1.0f, scaleSpeed = 0.0f;
  float turn = 0.0f, turnSpeed = 0.0f;  // radians about the local z axis
};

class PhysicsMeshInstance : public MeshInstance {
 public:
  PhysicsMeshInstance() { DebrisBodyInit(&body); }
  void Setup(MeshObject* newModel, float meshRadius, uint32_t newKind, float appear, float stay, float disappear,
             float scaleStart, float scaleEnd, float mass, const Vec3& position, const Vec3& velocity,
             const Quaternion& orientation, const Quaternion& spin, float aeroResistance, int bodyFlags);
  void GetPlacement(Frame* out) override;
  float Update(float dt) override;
  int GetKind() const override { return kPhysicsMesh; }

  DebrisBody body{};
  Vec3 gravity{0.0f, 500.0f, 0.0f};
  float friction = 0.8f, rotationFriction = 0.8f;
  float radiusRatio = 0.0f;
  float scale = 1.0f, scaleSpeed = 0.0f;
};

struct MeshPassGroup {
  char code[3] = {'X', 'X', 0};
  char secondCode[3] = {' ', ' ', 0};
  int32_t lastFrame = -1;
  MeshInstance* head = nullptr;
  int32_t count = 0;
  MeshPassGroup* next = nullptr;
};

class MeshFXList : public QuietFXList {
 public:
  static constexpr const char* kName = "MeshFX FX";
  MeshFXList() = default;
  // The groups' instances and the pooled ones are deleted.
  ~MeshFXList() override;
  const char* GetName() const override { return kName; }
  void Update(int32_t frameNumber, float dt) override;
  void Draw(int32_t frameNumber, float dt, const char* pass) override;
  // Instances neither endless nor still disappearing go back to the pools.
  void PurgeDead(int32_t frameNumber, float dt) override;

  AnimatedMeshInstance* AddAnimatedMesh(MeshObject* model, Frame* placement, Frame* attach, uint32_t kind,
                                        float appear, float stay, float disappear, float scaleStart, float scaleEnd,
                                        float turnStart, float turnEnd, const char* code, const char* secondCode);
  PhysicsMeshInstance* AddPhysicsMesh(MeshObject* model, float meshRadius, uint32_t kind, float appear, float stay,
                                      float disappear, float scaleStart, float scaleEnd, float mass,
                                      const Vec3& position, const Vec3& velocity, const Quaternion& orientation,
                                      const Quaternion& spin, float aeroResistance, int bodyFlags, const char* code,
                                      const char* secondCode);
  // The group of that pair of codes in either order; none when none.
  MeshPassGroup* FindGroup(const char* code, const char* secondCode) const;
  // Takes the instance out of its group into its pool: 1 when found.
  int RemoveMesh(MeshInstance* mesh);
  void ReleaseInstance(MeshInstance* mesh);

  int MeshCount() const;
  int PooledCount(int kindOfInstance) const;

  BufferPool<uint32_t> colourPool{true};
  MeshPassGroup* groups = nullptr;  // newest first
  int32_t groupCount = 0;

 protected:
  // The purge keeps the instance: endless, or still disappearing.
  virtual bool StillLives(const MeshInstance& mesh) const;

 private:
  MeshPassGroup* GroupFor(const char* code, const char* secondCode);
  void File(MeshInstance* mesh, const char* code, const char* secondCode);

  MeshInstance* freeAnimated_ = nullptr;
  MeshInstance* freePhysics_ = nullptr;
};

// A piece thrown by a mesh spray.
struct ThrowRecord {
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 velocity{0.0f, 0.0f, 0.0f};
  Vec3 gravity{0.0f, 0.0f, 0.0f};
  float rotationSpeed = 0.0f;  // radians per step
  float friction = 0.0f;
  float rotationFriction = 0.0f;
};

// The list a mesh definition's instances go to by ObjInGlareScene.
inline constexpr const char* kSceneGlareListName = "SceneGlare FX";

class MeshGenManager;

class MeshGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "MeshGenManager";
  explicit MeshGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "MeshGenerator"; }
  // Starts a mesh effect and drops it.
  void Generate(FXSpawnInfo* info) override { CreateMesh(info); }
  // An animated instance at the spawn's position, its z axis along the
  // chosen direction; null without its list. The caller does not own it.
  virtual MeshInstance* CreateMesh(FXSpawnInfo* info);
  // A physics instance flying from the record's position.
  virtual MeshInstance* ThrowMesh(const char* pass, const ThrowRecord& t);
  // The shared material of the second layer; none without a layer.
  Material* CreateLayerMaterial() const;

  std::string meshName, meshPath;
  uint32_t kindWord = kBlendAdd;
  int layerPresent = 0;
  std::string layerName;
  uint32_t layerBlend = kBlendAdd;
  int tileLayer = 0;
  EffectRange appear, stay, disappear, turnStart, turnEnd;
  int noZRotChange = 0;
  EffectRange scaleStart{1.0f, 0.0f}, scaleEnd{1.0f, 0.0f};
  int noScaleChange = 0;
  EffectRange mass, aeroResistance;
  float incTileU = 0.0f, incTileV = 0.0f, incTileULayer = 0.0f, incTileVLayer = 0.0f;
  int alphaDotProd = 0;
  int genereDir = kGenereNormal;
  int objInGlareScene = 0;
  int bulletType = -1;
  MeshGenManager* manager = nullptr;

 private:
  // The model of the definition (loaded into the cache when absent) and
  // its radius; none without the cache.
  MeshObject* LoadModel(float* radius) const;
  MeshFXList* FindTargetList() const;
  void ApplyFlags(MeshInstance* mesh) const;
};

class MeshGenManager : public KindGenManager<MeshGenerator> {
 public:
  MeshGenManager();

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};
