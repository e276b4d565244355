// Effects that cover the surface of a mesh, from
// "DATAS/GENs/SFX/MeshFX.GEN": a burning body spits flames and smoke from
// random points of its skin, an electrified object crackles. An emitter
// sits on a model; each step of its pass it works out how many effects it
// owes, picks faces (by nearness to the view or by their facing of a
// direction) and random points on them, and starts the definition's
// referenced effects there. The plain kind follows a static model placed by
// a frame and runs in one pass; the any-pass kind follows an animated
// character (its skinned vertices and bone frames) in every pass and
// throws lightning across the body. The manager pools both kinds and the
// per-step arrays.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/key_curve_pool.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CompiledMesh;
class EclairGenerator;
class Frame;
class MeshFXGenManager;
class MeshFXGenerator;
class MeshObject;
class ParticuleSprayGenerator;
class PartSys;

// How many references of each kind a section may name ("Impact0".."2" ...).
inline constexpr int kMeshFXReferences = 3;

class MeshFXEmitter : public FXEmitter {
 public:
  FXEmitter* GetObject() override { return this; }
  // The name the starter gave (scripts stop the emitter by it).
  const char* GetName() const override { return name.c_str(); }
  CompiledMesh* GetAttachedModel() override { return model; }
  Frame* GetAttachedNode() override { return frame; }
  // Stop: the seconds are not used.
  void SetLife(float) override { Stop(); }
  // Ends at once, without its fade-out, off its model and frame.
  void LetGoOfModel() override;
  void Update(int32_t frameNumber, float dt, const char* pass) override;

  void Setup(const std::string& emitterName, MeshFXGenerator* owner, const char* pass, CompiledMesh* mesh,
             Frame* node, const Vec3& towards, float fadeIn, float fadeOut, float effectsPerSecond);
  // The emitter turns finite and fades out over its fade-out time; its
  // start record goes.
  void Stop();
  // Before going back to the pool: the kept particle systems end with
  // their own life, the pairs are dropped and the start record goes.
  void Release();

  // Faces near the view share the n effects.
  virtual void GenerateNearView(int n, FXSpawnInfo* spawn);
  // Faces that face the direction share them, from face `start` on.
  virtual void GenerateTowards(uint32_t start, int n, const Vec3& towards, FXSpawnInfo* spawn);
  // The animated object of the any-pass kind; none here.
  virtual MeshObject* GetObjectPointer() const { return nullptr; }

  std::string name;
  float fadeInLeft = 0.0f, fadeInTotal = 0.0f, fadeOutLeft = 0.0f, fadeOutTotal = 0.0f;
  float rate = 0.0f;   // effects per second
  float carry = 0.0f;  // the fraction of an effect owed from earlier steps
  CompiledMesh* model = nullptr;
  Frame* frame = nullptr;
  Vec3 direction{0.0f, 1.0f, 0.0f};
  std::vector<std::pair<ParticuleSprayGenerator*, PartSys*>> sprays;  // newest first
  MeshFXGenerator* generator = nullptr;
  int32_t replayId = -1;
  int32_t startedLastStep = 0;  // effect points of the last step

 protected:
  // Usable faces of the model (its face list and face planes agree).
  uint32_t FaceCount() const;
  // The effects of the definition at the spawn's position.
  void StartAt(FXSpawnInfo* spawn);

 private:
  void GenerateOnFace(uint32_t face, int m, FXSpawnInfo* spawn);
};

class MeshFXAnyPassEmitter : public MeshFXEmitter {
 public:
  // Faces in turn from a random one, each taking an equal share.
  void GenerateNearView(int n, FXSpawnInfo* spawn) override { GenerateSpread(n, spawn); }
  void GenerateTowards(uint32_t start, int n, const Vec3& towards, FXSpawnInfo* spawn) override;
  MeshObject* GetObjectPointer() const override { return object; }
  // Also off the character's skeleton.
  void LetGoOfModel() override;
  void GenerateSpread(int n, FXSpawnInfo* spawn);

  MeshObject* object = nullptr;  // the character's skeleton

 private:
  void GenerateOnFace(uint32_t face, int m, const Vec3* skinned, FXSpawnInfo* spawn);
  // The skinned world positions into a pooled array; none when the object
  // cannot place the model.
  Vec3* TakeSkinnedVertices();
  // The spawn follows the bone of the face's first vertex.
  void FollowFaceNode(uint32_t face, FXSpawnInfo* spawn);
};

class MeshFXGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "MeshFXGenManager";
  explicit MeshFXGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "MeshFXGenerator"; }
  // An unnamed emitter on the spawn's model: the any-pass kind when the
  // spawn carries an animated object, else the plain kind on its frame;
  // the direction is the reverse of the shot.
  void Generate(FXSpawnInfo* info) override;
  // Null without the manager or GenManagerList.
  MeshFXEmitter* CreateEmitter(const char* pass, const std::string& emitterName, CompiledMesh* mesh, Frame* node,
                               const Vec3& towards, float fadeIn, float fadeOut, float rateFactor);
  MeshFXAnyPassEmitter* CreateAnyPassEmitter(const std::string& emitterName, CompiledMesh* mesh, MeshObject* object,
                                             const Vec3& towards, float fadeIn, float fadeOut, float rateFactor);
  // Files a reference by its class: sprays, lightning, or the direct list.
  void AddReference(FXGenerator* reference);
  // Always the direct list (automatic sprays, started through Generate).
  void AddDirectReference(FXGenerator* reference);

  EffectRange effectsPerSecond{50.0f, 50.0f};
  int infiniteLife = 1;
  EffectRange life;
  float sphereRadius = 10000.0f;  // faces within this of the view are used
  int onlyWithDirection = 0;
  Vec3 generateDirection{0.0f, 1.0f, 0.0f};  // unit
  float directionTolerance = 1.0f;
  int dynamicDirection = 0;  // the starter's direction instead
  std::vector<FXGenerator*> direct;               // newest first
  std::vector<ParticuleSprayGenerator*> sprayRefs;  // newest first
  std::vector<EclairGenerator*> eclairs;          // newest first
  MeshFXGenManager* manager = nullptr;

 private:
  float DrawRate(float rateFactor) const;
  const Vec3& DirectionFor(const Vec3& towards) const {
    return dynamicDirection ? towards : generateDirection;
  }
};

class MeshFXGenManager : public KindGenManager<MeshFXGenerator> {
 public:
  // Reads MeshFX.GEN ("DEFAULT" first, consecutive "MESHFX" sections).
  MeshFXGenManager();
  // Deletes the pooled emitters.
  ~MeshFXGenManager() override;
  // Pools the emitter by its kind.
  void DeleteItem(FXEmitter* item) override;
  MeshFXEmitter* TakeEmitter();
  MeshFXAnyPassEmitter* TakeAnyPassEmitter();
  void ReleaseEmitter(MeshFXEmitter* emitter);
  void ReleaseAnyPassEmitter(MeshFXAnyPassEmitter* emitter);
  int PooledCount() const { return freeCount_; }
  int PooledAnyPassCount() const { return freeAnyPassCount_; }

  BufferPool<float> floats{false};
  BufferPool<Vec3> vec3s{false};

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;

 private:
  MeshFXEmitter* free_ = nullptr;
  MeshFXAnyPassEmitter* freeAnyPass_ = nullptr;
  int freeCount_ = 0;
  int freeAnyPassCount_ = 0;
};
