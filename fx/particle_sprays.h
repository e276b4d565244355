// Particle sprays ("DATAS/GENs/SFX/PartSpray.GEN"): the usual way particles
// enter the world (blood from a hit body, water from a pipe, dust and smoke
// from a wall). A spray definition names up to three particle definitions
// and says how fast, how long, how many a second and which way to emit
// them, and into which kind of particle system. Starting one makes a spray
// emitter that follows the spawn's frame, owns (or shares) one particle
// system, and emits at a rate that fades out at the end of its life.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/vec.h"

#include <string>
#include <utility>
#include <vector>

class CompiledMesh;
class Frame;
class ParticuleGenerator;
class ParticuleSprayEmitter;
class PartSys;

class ParticuleSprayGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "ParticuleSprayGenManager";
  explicit ParticuleSprayGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ParticuleSprayGenerator"; }
  // Starts one spray emitter with a system of the definition's kind.
  void Generate(FXSpawnInfo* info) override;
  // The same, emitting into the given system (the caller keeps it).
  virtual void EmitInto(FXSpawnInfo* info, PartSys* system);
  // Generate, returning the emitter (null when none could start).
  ParticuleSprayEmitter* StartEmitter(FXSpawnInfo* info);
  // A system of the definition's kind, set up from the definition and
  // added to the "Particules FX" list; null without the list.
  PartSys* GetOrCreatePartSys(const char* pass);

  int direction = kGenereNormal;
  Vec3 gravity{0.0f, 0.0f, 0.0f};
  EffectRange speed, randomAcceleration, distance, emissionTime, fadeTime;
  float sizeRatio = 1.0f;
  EffectRange rate;  // particles a second
  int systemType = 1;
  int collisionStride = -1;
  int wallHitEffect = 0;
  std::vector<ParticuleGenerator*> particleDefs;  // the last read first
  class ParticuleSprayGenManager* manager = nullptr;

 private:
  ParticuleSprayEmitter* Start(FXSpawnInfo* info, PartSys* given);
};

class ParticuleSprayEmitter : public FXEmitter {
 public:
  FXEmitter* GetObject() override { return this; }
  CompiledMesh* GetAttachedModel() override { return ownerModel; }
  Frame* GetAttachedNode() override { return frameNode; }
  // Only shortens: the life, and the fade over it, become `seconds`.
  void SetLife(float seconds) override;
  // Ends at once, off its frame and model.
  void LetGoOfModel() override;
  void Update(int32_t frameNumber, float dt, const char* pass) override;

  Vec3 localPosition{0.0f, 0.0f, 0.0f};   // in frameNode's space
  Vec3 localDirection{0.0f, 0.0f, 0.0f};  // in frameNode's axes
  Frame* frameNode = nullptr;
  CompiledMesh* ownerModel = nullptr;
  float emissionLeft = 0.0f, fadeLeft = 0.0f, fadeTotal = 0.0f;
  float rate = 0.0f;
  float carry = 0.0f;  // the fraction of a particle left over
  ParticuleSprayGenerator* generator = nullptr;
  int systemGiven = 0;
  PartSys* system = nullptr;

 private:
  void Emit(int n);
};

class ParticuleSprayGenManager : public KindGenManager<ParticuleSprayGenerator> {
 public:
  static constexpr const char* kName = "ParticuleSprayGenManager";
  // Reads the file; the particle definitions come from the
  // ParticuleGenManager of GenManagerList.
  ParticuleSprayGenManager();
  // Deletes the free emitters.
  ~ParticuleSprayGenManager() override;
  // Takes an emitter back: a system made for it is let die, the emitter
  // waits for reuse.
  void DeleteItem(FXEmitter* item) override;
  ParticuleSprayEmitter* GetEmitter();

  ParticuleSprayEmitter* freeEmitters = nullptr;
  int freeCount = 0;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};
