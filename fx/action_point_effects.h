// Action-point effects ("DATAS/GENs/SFX/ActionPointFX.GEN"): a named bundle
// of other effects started at a point of a model (a muzzle, a hand, an
// object's vent). Its one-shot part starts once; a live emitter then
// emits further effects at a rate of its own, in a direction of its own or
// all around, and carries the continuous parts (particle and mesh sprays)
// until it is told to fade out.
#pragma once

#include "fx/fx_framework.h"
#include "fx/hit_references.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <vector>

class ActionPointFXGenManager;
class ExplodeActionGenerator;
class MeshInstance;
class MeshObject;
class ProjectorInstance;
struct DynamicLight;

class ActionPointFXGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "ActionPointFXGenManager";
  explicit ActionPointFXGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ActionPointFXGenerator"; }
  // The one-shot start: one exclusive sound by weight, the explosion, then
  // every one-shot reference, each with the caller's spawn info.
  void Generate(FXSpawnInfo* info) override;

  // Starts the one-shot part at the origin node and a live emitter on the
  // action-point node (see the parameters' names); the direction points to
  // the target node when one is given, else it is the base direction.
  // Rate = (min + r x range) x rateFactor emissions a second.
  class ActionPointFXEmitter* StartEmitter(const char* emitterName, const char* passCode, CompiledMesh* model,
                                           Frame* actionPointNode, Frame* originNode, float rampTime, float fadeTime,
                                           float rateFactor, Frame* targetNode, const char* ownerName,
                                           MeshObject* meshObject);

  float rateMin = 0.0f, rateRange = 0.0f;
  int allDirections = 1;
  Vec3 baseDirection{0.0f, 1.0f, 0.0f};
  float dirVariance = 0.0f;
  std::vector<FXGenerator*> oneShot;   // newest first
  std::vector<FXGenerator*> emitted;   // newest first
  std::vector<FXGenerator*> sprays;    // particle sprays, reading order
  std::vector<FXGenerator*> meshSprays;
  std::vector<FXGenerator*> meshes;
  std::vector<FXGenerator*> lights;    // newest first
  std::vector<FXGenerator*> projectors;
  ExplodeActionGenerator* explode = nullptr;
  HitReferences sounds;  // the exclusive list only
  ActionPointFXGenManager* manager = nullptr;
};

class ActionPointFXEmitter : public FXEmitter {
 public:
  FXEmitter* GetObject() override { return this; }
  const char* GetName() const override { return name.c_str(); }
  CompiledMesh* GetAttachedModel() override { return model; }
  Frame* GetAttachedNode() override { return node; }
  // Starts the fade whatever the argument: life = the fade time, the
  // endless bit cleared, the start record removed.
  void SetLife(float seconds) override;
  // Its point goes: no fade, no more emission, every part let go at once.
  void LetGoOfModel() override;
  void Update(int32_t frameNumber, float dt, const char* pass) override;
  // This update's emission count from the ramp, the fade and the carry.
  int EmissionCount(float dt);
  // Its sprays stop, its meshes and lights lose their endless bit and their
  // node (and then fade as their kinds do), its projectors leave their
  // list; the part lists are emptied.
  void ReleaseParts();

  // A spray the emitter started, as the list numbered it then: a pooled
  // record that another effect has taken since is not the emitter's any
  // more.
  struct SprayPart {
    FXEmitter* emitter;
    uint32_t serial;
  };

  std::string name;
  float rampLeft = 0.0f, rampTime = 0.0f;
  float fadeLeft = 0.0f, fadeTime = 0.0f;
  int32_t firstStop = 1;
  float rate = 0.0f;
  float carry = 0.0f;
  int32_t allDirections = 1;
  Vec3 offset{0.0f, 0.0f, 0.0f};     // the start point in the node's frame
  Vec3 direction{0.0f, 1.0f, 0.0f};  // in the node's frame
  CompiledMesh* model = nullptr;
  Frame* node = nullptr;
  // The continuous parts, all tied to the point while the emitter lives:
  // the particle and mesh spray emitters (endless), the mesh instances
  // (endless, hung under the node), the lights (permanent, hung under the
  // node) and the projectors (following the node). The particle sprays
  // fade with the emitter; the mesh sprays run until it dies.
  std::vector<SprayPart> sprayParts;
  std::vector<SprayPart> meshSprayParts;
  std::vector<MeshInstance*> meshParts;
  std::vector<DynamicLight*> lightParts;
  std::vector<ProjectorInstance*> projectorParts;
  ActionPointFXGenerator* generator = nullptr;
  int32_t recordId = -1;
};

class ActionPointFXGenManager : public KindGenManager<ActionPointFXGenerator> {
 public:
  // Reads the file; a missing one leaves no generators.
  ActionPointFXGenManager();
  ~ActionPointFXGenManager() override;
  // A dead emitter: its parts are released, its record goes, it joins the
  // pool.
  void DeleteItem(FXEmitter* item) override;
  ActionPointFXEmitter* TakeEmitter();

  std::vector<ActionPointFXEmitter*> pool;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};

// The script starters: an emitter on a level object between its action
// points a and b (b empty: no target), or on a character between two nodes
// of its model; x, y and z are the ramp time, the rate factor and the fade
// time. The start is recorded in FxReplayListInstance. Nothing when the
// generator, the object or the first point is missing.
void StartActionPointFXOnObject(const char* object, const char* script, const char* effect, float x, float y, float z,
                                const char* pointA, const char* pointB);

// The one-shot part of the named action-point effect at a point (the
// "SHOWITEM" glint of a pickup, the "HUMANEXPLOSION" of an exploding
// body): pass code `passCode`, second code "  ", power 1.0. No live emitter
// is kept. Nothing without the effect lists or the generator.
void StartActionPointFXAt(const char* effect, const Vec3& position, const char* passCode, const char* ownerName);
