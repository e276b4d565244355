// Mesh effects: a model shown for a while (a glowing shell, the hero's
// light cone), started by the "MeshGenManager" generators and kept in the
// "MeshFX FX" list. Least form: Mesh.GEN is not read, so generators exist
// only when asked for by name; an instance only keeps where it was started,
// its flags and the frame it hangs under; the list neither shows, ages nor
// purges anything yet.
#pragma once

#include "fx/fx_framework.h"
#include "fx/fx_generator.h"
#include "math/vec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Frame;

// Bit of MeshInstance::flags: shown until removed, never aged out.
inline constexpr uint32_t kMeshEffectEndless = 0x1;

struct MeshInstance {
  // Follows `frame` from now on (null: follows nothing).
  void AttachToFrame(Frame* newFrame) { frame = newFrame; }

  uint32_t flags = 0;
  Frame* frame = nullptr;
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  std::string passCode;
};

class MeshFXList : public QuietFXList {
 public:
  const char* GetName() const override { return "MeshFX FX"; }
  void DetachNode(Frame* node, float fadeSeconds) override;
  // A new instance, held by the list.
  MeshInstance* AddMesh();
  // Takes the instance out and frees it: 1 when the list held it, else 0.
  int RemoveMesh(MeshInstance* mesh);
  int MeshCount() const { return int(meshes_.size()); }

 private:
  std::vector<std::unique_ptr<MeshInstance>> meshes_;
};

class MeshGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "MeshGenManager";
  explicit MeshGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "MeshGenerator"; }
  // Starts a mesh effect and drops it.
  void Generate(FXSpawnInfo* info) override { CreateMesh(info); }
  // An instance of the "MeshFX FX" list at the spawn's position, along its
  // first direction, in its pass code; null without the list. The caller
  // does not own it.
  MeshInstance* CreateMesh(FXSpawnInfo* info);
};

class MeshGenManager : public KindGenManager<MeshGenerator> {
 public:
  MeshGenManager() { GetOrCreate("DEFAULT"); }
};
