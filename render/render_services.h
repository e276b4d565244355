// What the shell asks of the mesh renderer: the global pools and caches
// that live for the whole run, the material states and the frame start and
// end of the frame loops.
#pragma once

#include "view/view_projection.h"

#include <cstdint>

// A pool of freed arrays of one element kind: {head, count}.
struct ArrayPool {
  void* head = nullptr;
  int count = 0;
};
void ReleaseArrayPool(ArrayPool* pool);

// Free effect vertices and the free polygon lists by vertex count.
struct FxPolygonPool {
  uint32_t words[16] = {};
};
void ReleaseFxPolygonPool(FxPolygonPool* pool);

class MaterialCache {
 public:
  void Clear() { count = 0; }
  void* head = nullptr;
  int count = 0;
};

struct ScenePassList {
  int count = 0;
  void* head = nullptr;
  ViewProjection view;
};

class MaterialStateManager {
 public:
  static void BeginFrame();
  static void InitDeviceStates();
  static void SetProjectionFromView(const ViewProjection& view);
  static int frameFlag;
};

class MeshRenderer {
 public:
  void BeginScene() {}
  void EndScene() {}
  void FlushDeferredPolygons() {}
};
extern MeshRenderer GlobalMeshRenderer;

// Draws the gathered screen vertices as one triangle list and empties the
// batch.
void FlushGlobalVertexBatch();
