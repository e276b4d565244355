// What the shell asks of the mesh renderer: the global pools and caches
// that live for the whole run, the material states, and the renderer with
// the steps every frame loop takes (ResetRenderLists, the deferred flush).
#pragma once

#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "view/projection/view_projection.h"

#include <cstdint>

// A pool of freed arrays of one element kind: {head, count}.
struct ArrayPool {
  void* head = nullptr;
  int count = 0;
};
void ReleaseArrayPool(ArrayPool* pool);
// The freed index, Vec3 and UV arrays (created by the game's managers).
extern ArrayPool* IndexArrayPool;
extern ArrayPool* Vec3ArrayPool;
extern ArrayPool* UVArrayPool;

// The extra views that effects and draw styles render into textures of
// their own each frame, before the main view. No pass exists before the
// effects, so there is nothing to render.
struct ScenePassList {
  int count = 0;
  void* head = nullptr;
  ViewProjection view;
  // Renders every pass that wants this frame.
  void RenderAll(int32_t) {}
};
// Created by the game's managers.
extern ScenePassList* ScenePassListInstance;
