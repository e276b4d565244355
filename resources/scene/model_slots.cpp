// The model and animation slot tables; see model_slots.h.
#include "resources/scene/model_slots.h"

#include "math/float_to_int.h"
#include "resources/scene/model_slot_setup.h"
#include "resources/scene/scene_colour.h"
#include "shell/fatal_error.h"

// Keeps fixed tables of use-counted model and animation slots, where a count of 0 means free.
// FillModelSlot turns CurrentSceneDb into textures, then materials, then meshes; the order matters
// because materials point at textures and meshes at materials in the slot's maps. Releasing counts
// down and empties a slot at 0, and the SetModel functions rewrite the materials of a slot in use.
ModelSlot ModelSlotTable[kModelSlotCount];
AnimationSlot AnimationSlotTable[kAnimationSlotCount];
std::string ModelDirectory;

// Returns the lowest free index without claiming it; the caller must set useCount. A full table
// raises the game error instead of giving an index.
int FindSlotMeshTexture() {
  for (int i = 0; i < kModelSlotCount; ++i)
    if (ModelSlotTable[i].useCount == 0) return i;
  RaiseGameError(0, "(FindSlotMeshTexture) MAX_OBJECT_3D REACH!!!");
}

int FindFreeAnimationSlot() {
  for (int i = 0; i < kAnimationSlotCount; ++i)
    if (AnimationSlotTable[i].useCount == 0) return i;
  RaiseGameError(0, "MAX_ANIMATIONS REACH!!!");
}

// Empties the slot whatever its count. Surfaces are uninitialized while the map still holds them,
// and meshes go before the materials they point at. Folder, archive and texture flags stay until
// the slot is allocated again.
void EmptyModelSlot(ModelSlot& slot) {
  for (auto& [name, texture] : slot.textures) texture.surface.Uninitialize();
  slot.meshes.clear();
  slot.textures.clear();
  slot.materials.clear();
  slot.useCount = 0;
}

void ReleaseModelSlot(int index) {
  if (index < 0 || index >= kModelSlotCount) return;
  ModelSlot& slot = ModelSlotTable[index];
  if (slot.useCount == 0) return;
  // A slot used twice only drops to 1 here and keeps its contents for the other user.
  if (--slot.useCount == 0) EmptyModelSlot(slot);
}

void ReleaseAllModelSlots() {
  for (ModelSlot& slot : ModelSlotTable)
    if (slot.useCount != 0) EmptyModelSlot(slot);
}

namespace {

// Leaves useCount alone: the counted release has already brought it to 0, and
// ReleaseAllAnimationSlots clears it itself.
void EmptyAnimationSlot(AnimationSlot& slot) {
  slot.bodyTracks.clear();
  slot.skeletonTracks.clear();
  slot.tracks.clear();
  slot.loadNumber = -1;
}

}  // namespace

void ReleaseAnimationSlot(int index) {
  if (index < 0 || index >= kAnimationSlotCount) return;
  AnimationSlot& slot = AnimationSlotTable[index];
  if (slot.useCount == 0) return;
  if (--slot.useCount == 0) EmptyAnimationSlot(slot);
}

void ReleaseAllAnimationSlots() {
  for (AnimationSlot& slot : AnimationSlotTable) {
    if (slot.useCount == 0) continue;
    EmptyAnimationSlot(slot);
    slot.useCount = 0;
  }
}

// An entry already present is left untouched and reported with false, so the caller can skip
// loading it again. The pointer stays valid while other entries are added to the map.
std::pair<Texture*, bool> InsertSlotTexture(std::map<std::string, Texture>& textures, const std::string& name) {
  auto [it, inserted] = textures.try_emplace(name);
  return {&it->second, inserted};
}

std::pair<Material*, bool> InsertSlotMaterial(std::map<std::string, Material>& materials, const std::string& name,
                                              const Material& material) {
  auto [it, inserted] = materials.try_emplace(name, material);
  return {&it->second, inserted};
}

std::pair<ModelMesh*, bool> InsertModelMesh(std::map<std::string, ModelMesh>& meshes, const std::string& name) {
  auto [it, inserted] = meshes.try_emplace(name);
  return {&it->second, inserted};
}

void ConvertSceneMaterial(const SceneMaterial& s, Material& m, std::map<std::string, Texture>& textures) {
  m.name = s.name;
  m.ambient = UnpackSceneColour(s.colour1);
  m.diffuse = UnpackSceneColour(s.colour2);
  m.emissive = UnpackSceneColour(s.colour3);
  m.specular = UnpackSceneColour(s.colour4);
  const float opacity = 1.0f - s.transparency;
  // Replaces the alpha unpacked from colour2. A transparency of 0.25 gives alpha 0.75 and a
  // reference of 95.625 before the integer conversion.
  m.diffuse.w = opacity;
  m.alphaReference = SaturatingInt32(opacity * 127.5f);
  // Clears bits 28 to 30 and keeps the rest, including bit 31.
  m.flags = s.materialFlags & 0x8FFFFFFF;
  m.specularPower = s.value1;
  m.alternateAlpha = s.value2;
  auto it = textures.find(s.textureFile);
  m.texture = it == textures.end() ? nullptr : &it->second;
}

void FillModelSlot(int index, uint32_t compileFlags) {
  ModelSlot& slot = ModelSlotTable[index];
  for (const auto& [key, material] : CurrentSceneDb.materials) {
    if (material.textureFile.empty()) continue;
    auto [texture, inserted] = InsertSlotTexture(slot.textures, material.textureFile);
    if (inserted) LoadSceneMaterialTexture(material, *texture);
  }
  for (const auto& [key, material] : CurrentSceneDb.materials) {
    Material initial;
    initial.Init();
    auto [entry, inserted] = InsertSlotMaterial(slot.materials, material.name, initial);
    // Materials are keyed by name, so of two with the same name the first in map order is
    // converted and the other ignored.
    if (inserted) ConvertSceneMaterial(material, *entry, slot.textures);
  }
  for (const auto& [key, mesh] : CurrentSceneDb.meshes) {
    auto [entry, inserted] = InsertModelMesh(slot.meshes, mesh.name);
    if (inserted) CompileModelMesh(mesh, *entry, slot.materials, compileFlags);
  }
}

namespace {

template <class F>
void ForEachMaterial(int index, F apply) {
  // An index out of range or a free slot is silently ignored, so the SetModel functions can be
  // called without checking first.
  if (index < 0 || index >= kModelSlotCount) return;
  ModelSlot& slot = ModelSlotTable[index];
  if (slot.useCount == 0) return;
  for (auto& [name, m] : slot.materials) apply(m);
}

// Falls as v rises: 0.2 gives 102 and 1 gives 0.
int32_t Reference(float v) { return SaturatingInt32((1.0f - v) * 127.5f); }

}  // namespace

void SetModelTranslucentFlags(int index) {
  ForEachMaterial(index, [](Material& m) { m.flags |= 0x2002; });
}

// Here v is transparency, so 0.25 stores alpha 0.75. Bits 0x4, 0x8000 and 0x80000 are cleared
// before 0x2 and 0x2000 are set, which turns flags 0x8005 into 0x2003.
void SetModelTransparency(int index, float v) {
  ForEachMaterial(index, [v](Material& m) {
    m.flags = (m.flags & ~0x88004u) | 0x2002;
    m.diffuse.w = 1.0f - v;
    m.alphaReference = 0;
  });
}

void SetModelTransparencyMode8000(int index, float v) {
  ForEachMaterial(index, [v](Material& m) {
    m.flags = (m.flags & ~0x80006u) | 0xA000;
    m.diffuse.w = 1.0f - v;
    m.alphaReference = 0;
  });
}

// Clears only 0x2 and 0x4; 0x2000, 0x8000 and 0x80000 stay as an earlier call left them.
void SetModelAlpha(int index, float v) {
  ForEachMaterial(index, [v](Material& m) {
    m.flags &= ~0x6u;
    m.diffuse.w = 1.0f - v;
    m.alphaReference = Reference(v);
  });
}

void SetModelTransparencyMode4(int index, float v) {
  ForEachMaterial(index, [v](Material& m) {
    m.flags = (m.flags & ~0x88002u) | 0x2004;
    m.diffuse.w = 1.0f - v;
    m.alphaReference = Reference(v);
  });
}

void SetModelTransparencyRef(int index, int key, float v) {
  ForEachMaterial(index, [key, v](Material& m) {
    m.flags = (m.flags & ~0x8006u) | 0x82000;
    m.diffuse.w = 1.0f - v;
    // The reference is the caller's key as given and does not depend on v.
    m.alphaReference = key;
  });
}

// Adds to whatever mode is set, and the setters above leave this bit in place.
void SetModelMaterialFlag10(int index) {
  ForEachMaterial(index, [](Material& m) { m.flags |= 0x10; });
}
