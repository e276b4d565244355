// Setting up a model slot for a scene file (its folder, archive and
// texture flags), loading its textures, and releasing or reloading every
// slot's textures around a display change.
#pragma once

#include "image/texture/texture.h"
#include "resources/scene/scene_db.h"

#include <string>

class ArchiveTree;

int AllocModelSlot(ArchiveTree* tree, const std::string& sceneFileName, int textureFlags);
void LoadSceneMaterialTexture(const SceneMaterial& material, Texture& texture);
// restore != 0: the surfaces were only lost; 0: they are created again.
void RestoreModelTextures(int restore);
void ReleaseDeviceTextures();

// The text system keeps device objects of its own that go and come back with
// the textures; it sits above the scene code, so the game installs these at
// start-up (either may stay null).
struct TextDeviceHooks {
  void (*release)() = nullptr;
  void (*restore)() = nullptr;
};
extern TextDeviceHooks TextDeviceObjects;
