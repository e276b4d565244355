// The fixed tables of model slots (a model's textures, materials and
// compiled meshes, by name, with a use count) and animation slots, the
// search for a free slot, releases, and the filling of a slot from the
// scene file in CurrentSceneDb.
#pragma once

#include "image/texture/texture.h"
#include "render/material.h"
#include "resources/scene/anim_track.h"
#include "resources/scene/model_mesh.h"
#include "resources/scene/scene_db.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ArchiveTree;

inline constexpr int kModelSlotCount = 350;
inline constexpr int kAnimationSlotCount = 1000;

struct ModelSlot {
  int useCount = 0;
  std::string directory;  // of the scene file, with its trailing separator
  ArchiveTree* archiveTree = nullptr;
  int textureFlags = 0;
  std::map<std::string, ModelMesh> meshes;
  std::map<std::string, Texture> textures;  // by texture file name
  std::map<std::string, Material> materials;
};

// One animation file's tracks, shared by every user of the file.
struct AnimationSlot {
  int32_t useCount = 0;
  int32_t nameKey = 0;
  // The file path behind the key, so that two paths with the same key do
  // not share a slot.
  std::string path;
  int32_t actionKind = 0;
  int32_t actionPriority = 0;
  int32_t loadNumber = -1;
  float length = 0.0f;
  std::map<std::string, AnimTrack> tracks;
  std::vector<AnimTrack*> bodyTracks;
  std::vector<AnimTrack*> skeletonTracks;
};

extern ModelSlot ModelSlotTable[kModelSlotCount];
extern AnimationSlot AnimationSlotTable[kAnimationSlotCount];
// The folder of the model slot set up last.
extern std::string ModelDirectory;

// The lowest free slot; a full table stops the game.
int FindSlotMeshTexture();
int FindFreeAnimationSlot();

// One use less; at 0 the textures' device surfaces are released and the
// three maps emptied (directory, archive and flags stay).
void ReleaseModelSlot(int index);
// Every used slot emptied whatever its count (exit).
void ReleaseAllModelSlots();
// Empties a slot now, whatever its count.
void EmptyModelSlot(ModelSlot& slot);
void ReleaseAnimationSlot(int index);
void ReleaseAllAnimationSlots();

std::pair<Texture*, bool> InsertSlotTexture(std::map<std::string, Texture>& textures, const std::string& name);
std::pair<Material*, bool> InsertSlotMaterial(std::map<std::string, Material>& materials, const std::string& name,
                                              const Material& material);
std::pair<ModelMesh*, bool> InsertModelMesh(std::map<std::string, ModelMesh>& meshes, const std::string& name);

void ConvertSceneMaterial(const SceneMaterial& source, Material& material, std::map<std::string, Texture>& textures);

// Steps 3 to 5 of loading a model: the textures, materials and compiled
// meshes of CurrentSceneDb into the slot.
void FillModelSlot(int index, uint32_t compileFlags);

// Material modes over every material of a slot (nothing for a free slot).
void SetModelTranslucentFlags(int index);
void SetModelTransparency(int index, float v);
void SetModelTransparencyMode8000(int index, float v);
void SetModelAlpha(int index, float v);
void SetModelTransparencyMode4(int index, float v);
void SetModelTransparencyRef(int index, int key, float v);
void SetModelMaterialFlag10(int index);
