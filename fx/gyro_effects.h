// Rotating light groups ("DATAS/GENs/SFX/Gyro.GEN"): a revolving beacon.
// A frame of its own turns about an axis at a fixed speed and carries the
// lights, one-sided halos, meshes and projectors the gyro started; the
// whole follows the frame of its owner (a level object). Only the level
// scripts start them (by name, recorded for replay); the scripts stop them
// by that name.
#pragma once

#include "fx/fx_framework.h"
#include "fx/fx_generator.h"
#include "math/frame.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CompiledMesh;
class GyroEmitter;
class HaloGenerator;
class HaloInstance;
class LightGenerator;
class MeshGenerator;
class MeshInstance;
class ProjectorGenerator;
class ProjectorInstance;
struct DynamicLight;

// The start phase is a random time up to this many seconds.
inline constexpr float kGyroPhaseSpan = 10.0f;

class GyroFXGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "GyroFXGenManager";
  explicit GyroFXGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "GyroFXGenerator"; }
  // Gyros are started by CreateEmitter only; Generate keeps the empty body.

  // A gyro at `position` whose beam points along `beamDirection`, turning
  // about `axis` (all in world space), following `ownerNode` (none: the
  // world). It is pushed at the head of GenManagerList's emitters and
  // returned; null without GenManagerList.
  GyroEmitter* CreateEmitter(const char* emitterName, const char* pass, CompiledMesh* model, Frame* ownerNode,
                             const Vec3& position, const Vec3& beamDirection, const Vec3& axis);

  // Not owned; each list runs from the last reference read to the first.
  std::vector<HaloGenerator*> halos;
  std::vector<LightGenerator*> lights;
  std::vector<MeshGenerator*> meshes;
  std::vector<ProjectorGenerator*> projectors;
  float period = 1.0f;  // "SpeedRota": seconds a turn
};

// Reads Gyro.GEN; no "DEFAULT" unless a section is named so. The kinds
// referred to must be read already.
class GyroFXGenManager : public KindGenManager<GyroFXGenerator> {
 public:
  GyroFXGenManager();
};

class GyroEmitter : public FXEmitter {
 public:
  GyroEmitter() = default;
  // The halos and projectors removed, the lights no longer permanent (no
  // fade-out: they end after their fade-in and hold), the meshes ended at
  // their list's next purge, the start record removed.
  ~GyroEmitter() override;

  FXEmitter* GetObject() override { return this; }
  const char* GetName() const override { return name.c_str(); }
  CompiledMesh* GetAttachedModel() override { return model; }
  Frame* GetAttachedNode() override { return ownerNode; }
  // One step in the pass: the turning frame follows the owner and turns.
  void Update(int32_t frameNumber, float dt, const char* pass) override;
  // The beam's current direction in world space.
  Vec3 WorldBeamDirection();

  std::string name;
  float time = 0.0f;
  Vec3 axis{0.0f, -1.0f, 0.0f};     // unit, in the owner's space
  Vec3 beam{0.0f, 0.0f, 1.0f};      // unit, in the owner's space
  Vec3 localPosition{0.0f, 0.0f, 0.0f};
  Frame turning;  // carries everything the gyro started
  CompiledMesh* model = nullptr;
  Frame* ownerNode = nullptr;
  std::vector<DynamicLight*> startedLights;
  std::vector<HaloInstance*> startedHalos;
  std::vector<MeshInstance*> startedMeshes;
  std::vector<ProjectorInstance*> startedProjectors;
  GyroFXGenerator* definition = nullptr;
  int32_t replayId = -1;

 private:
  Frame* Owner() const { return ownerNode ? ownerNode : WorldFrame(); }
};

// The script starter: a gyro of the named effect on the level object,
// at action point p1, its beam towards p2 ((1, 0, 0) without p2), turning
// about the direction towards p3 ((0, 1, 0) without p3); its emitter is
// named `script` and follows the object. Recorded in FxReplayListInstance.
// Nothing without the effect lists, the generator, the object or p1.
void StartGyroFX(const char* object, const char* script, const char* effect, const char* p1, const char* p2,
                 const char* p3);
