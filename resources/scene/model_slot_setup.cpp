// Model slot set-up and the release and reload of slot textures.
#include "resources/scene/model_slot_setup.h"

#include "image/texture/texture_manager.h"
#include "resources/archive_manager.h"
#include "resources/scene/model_slots.h"

// Prepares a model slot for loading and carries slot textures through a display change.
// ReleaseDeviceTextures gives up the surfaces but keeps the texture entries, because
// RestoreModelTextures walks the same entries to restore or reload them. In both directions the
// slots come first, then the texture manager's own textures, then the text hooks. Without a
// texture manager its steps are skipped.
TextDeviceHooks TextDeviceObjects;

namespace {

// The archive that owns the tree; none when it was closed since.
void SelectSlotArchive(ArchiveTree* tree) {
  ArchiveManager& archives = TheArchiveManager();
  if (!archives.SelectArchiveByTree(tree)) archives.SelectArchive(std::string_view());
}

void SetTextureDirectory(const std::string& directory) {
  if (GlobalTextureManager && GlobalTextureManager->CurrentPath() != directory) {
    GlobalTextureManager->SetDirectory(directory);
  }
}

}  // namespace

int AllocModelSlot(ArchiveTree* tree, const std::string& sceneFileName, int textureFlags) {
  // The separator stays on the folder: "models/tree.x" gives "models/", and a bare file name gives
  // an empty folder.
  const size_t cut = sceneFileName.find_last_of("/\\");
  const std::string directory = cut == std::string::npos ? std::string() : sceneFileName.substr(0, cut + 1);
  // The search does not reserve the slot. It counts as free until useCount is set below, so no
  // other slot may be allocated in between.
  const int index = FindSlotMeshTexture();
  TheArchiveManager().SelectArchiveByTree(tree);
  SetTextureDirectory(directory);
  if (GlobalTextureManager) GlobalTextureManager->UseCurrentArchive();
  ModelSlot& slot = ModelSlotTable[index];
  slot.directory = directory;
  slot.archiveTree = tree;
  slot.textureFlags = textureFlags;
  slot.useCount = 1;
  return index;
}

void LoadSceneMaterialTexture(const SceneMaterial& material, Texture& texture) {
  // The name is kept on the texture because a later reload has only the slot's entries to go by,
  // not the scene material.
  texture.name = material.textureFile;
  if (GlobalTextureManager) GlobalTextureManager->LoadTexture(material.textureFile, texture);
}

void RestoreModelTextures(int restore) {
  TheArchiveManager().SelectArchive("Level");
  for (ModelSlot& slot : ModelSlotTable) {
    if (slot.useCount == 0) continue;
    if (restore) {
      SetTextureDirectory(slot.directory);
      for (auto& [name, texture] : slot.textures) texture.surface.RestoreIfLost();
    } else {
      // Slots can come from different archives and folders, so both are selected anew before a
      // slot's textures are loaded by name.
      SelectSlotArchive(slot.archiveTree);
      SetTextureDirectory(slot.directory);
      for (auto& [name, texture] : slot.textures) {
        if (GlobalTextureManager) GlobalTextureManager->LoadTexture(texture.name, texture);
      }
    }
  }
  if (GlobalTextureManager) GlobalTextureManager->RestoreAll(restore != 0);
  if (TextDeviceObjects.restore) TextDeviceObjects.restore();
}

void ReleaseDeviceTextures() {
  for (ModelSlot& slot : ModelSlotTable) {
    if (slot.useCount == 0) continue;
    for (auto& [name, texture] : slot.textures) texture.surface.Uninitialize();
  }
  if (GlobalTextureManager) GlobalTextureManager->ReleaseAllSurfaces();
  if (TextDeviceObjects.release) TextDeviceObjects.release();
}
