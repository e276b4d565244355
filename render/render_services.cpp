// The renderer's global objects as start-up and the frame loops use them.
#include "render/render_services.h"

ArrayPool* IndexArrayPool = nullptr;
ArrayPool* Vec3ArrayPool = nullptr;
ArrayPool* UVArrayPool = nullptr;

// Nothing is ever put into the array pools before the renderer exists.
void ReleaseArrayPool(ArrayPool* pool) {
  pool->head = nullptr;
  pool->count = 0;
}

