// The renderer's global objects as start-up and the frame loops use them.
// The draw paths come with the renderer; until then nothing is gathered, so
// the frame calls have nothing to draw.
#include "render/render_services.h"

MeshRenderer GlobalMeshRenderer;
ArrayPool* IndexArrayPool = nullptr;
ArrayPool* Vec3ArrayPool = nullptr;
ArrayPool* UVArrayPool = nullptr;
ScenePassList* ScenePassListInstance = nullptr;
int MaterialStateManager::frameFlag = 0;

// Nothing is ever put into the array pools before the renderer exists.
void ReleaseArrayPool(ArrayPool* pool) {
  pool->head = nullptr;
  pool->count = 0;
}

void MaterialStateManager::BeginFrame() { frameFlag = 1; }
void MaterialStateManager::InitDeviceStates() {}
void MaterialStateManager::SetProjectionFromView(const ViewProjection&) {}

void FlushGlobalVertexBatch() {}
