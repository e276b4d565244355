// What the shell asks of the mesh renderer: the global pools and caches
// that live for the whole run, the material states, and the renderer with
// the steps every frame loop takes (ResetRenderLists, the deferred flush).
#pragma once

#include "math/key_curve_pool.h"
#include "math/vec.h"
#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/scene_passes.h"
#include "render/vertex_batch.h"
#include "view/projection/view_projection.h"

#include <cstdint>

// The shared best-fit pools of index, Vec3 and texture-pair arrays that
// the effects take per frame and mark free again (new arrays zero-filled;
// created and deleted by the game's managers).
extern BufferPool<uint16_t>* IndexArrayPool;
extern BufferPool<Vec3>* Vec3ArrayPool;
extern BufferPool<Vec2>* UVArrayPool;

