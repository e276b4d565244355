// What the bullet, item and weapon loaders share: fixed-width text fields
// and the loading and emptying of a definition's model.
#pragma once

#include "resources/scene/mesh_object.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The text cut to `width` - 1 bytes, as a field of that width with its
// terminator holds it.
std::string FieldText(const char* text, size_t width);

// The scene file `path` of the current archive (else the disk) opened into
// CurrentSceneDb and turned into a model slot of the current archive with
// texture flags 1: textures, materials and meshes compiled with
// `compileFlags`. The caller instances the nodes and empties CurrentSceneDb.
int LoadDefinitionModelSlot(const std::string& path, uint32_t compileFlags);

// The object's frame back to identity under the world frame and its nodes
// destroyed.
void EmptyDefinitionObject(MeshObject& object);
