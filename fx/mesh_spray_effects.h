// Mesh sprays: a point that throws small models (shell cases, chips,
// chunks) for a while, from "DATAS/GENs/SFX/MeshSpray.GEN". A spray is a
// continuous emitter attached to a frame: every frame it throws a number
// of meshes of the definitions it references in random directions inside
// a cone, at the full rate during its stay time and at a falling rate over
// its fade-out. The thrown meshes live on in the mesh effect list.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CompiledMesh;
class Frame;
class MeshGenerator;
class MeshSprayGenManager;
class MeshSprayGenerator;

// The most mesh definitions a spray refers to ("Mesh0" to "Mesh3").
inline constexpr int kMeshSprayReferences = 4;

class MeshSprayEmitter : public FXEmitter {
 public:
  FXEmitter* GetObject() override { return this; }
  CompiledMesh* GetAttachedModel() override { return model; }
  // The frame it throws from; none when that is the world.
  Frame* GetAttachedNode() override;
  // Clears the infinite bit; the spray fades out over `seconds` (its stay
  // time is left as it is).
  void SetLife(float seconds) override;
  // Ends at once, off its frame and model.
  void LetGoOfModel() override;
  void Update(int32_t frameNumber, float dt, const char* pass) override;
  void Setup(MeshSprayGenerator* owner, const char* pass, float stay, float fadeOut, float meshesPerSecond,
             Frame* node, const Vec3& worldPosition, const Vec3& worldDirection);

  Vec3 position{0.0f, 0.0f, 0.0f};   // in the frame's space
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit, in the frame's space
  Frame* frame = nullptr;
  CompiledMesh* model = nullptr;
  float stayLeft = 0.0f, fadeOutLeft = 0.0f, fadeOutTotal = 0.0f;
  float rate = 0.0f;   // meshes per second
  float carry = 0.0f;  // the fraction of a mesh owed from earlier steps
  MeshSprayGenerator* generator = nullptr;
  int32_t thrownLastStep = 0;  // meshes thrown by the last step
};

class MeshSprayGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "MeshSprayGenManager";
  explicit MeshSprayGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "MeshSprayGenerator"; }
  void Generate(FXSpawnInfo* info) override { CreateEmitter(info); }
  // A spray at the spawn's position on its frame node, pushed into
  // GenManagerList; null without the list or the manager.
  MeshSprayEmitter* CreateEmitter(FXSpawnInfo* info);

  int genereDir = kGenereBounce;
  Vec3 gravity{0.0f, 1000.0f, 0.0f};
  EffectRange speed, rotationSpeed, distance, stay, fadeOut, meshesPerSecond;
  float friction = 1.0f, rotationFriction = 1.0f, dirVariance = 0.0f;
  std::vector<MeshGenerator*> meshes;  // at most kMeshSprayReferences
  MeshSprayGenManager* manager = nullptr;
};

class MeshSprayGenManager : public KindGenManager<MeshSprayGenerator> {
 public:
  MeshSprayGenManager();
  // Deletes the pooled emitters.
  ~MeshSprayGenManager() override;
  // Keeps the emitter for reuse.
  void DeleteItem(FXEmitter* item) override;
  // A pooled emitter or a new one owned by the manager.
  MeshSprayEmitter* TakeEmitter();
  int PooledCount() const { return freeCount_; }

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;

 private:
  MeshSprayEmitter* free_ = nullptr;
  int freeCount_ = 0;
};
