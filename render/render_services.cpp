// The renderer's global objects as start-up and the frame loops use them.
#include "render/render_services.h"

BufferPool<uint16_t>* IndexArrayPool = nullptr;
BufferPool<Vec3>* Vec3ArrayPool = nullptr;
BufferPool<Vec2>* UVArrayPool = nullptr;
