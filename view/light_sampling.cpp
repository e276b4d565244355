// The light rating of a place; see light_sampling.h.
#include "view/light_sampling.h"

#include "render/mesh_renderer.h"

int16_t LightAtPoint(const Vec3&, float) {
  GlobalMeshRenderer.ClearDrawLights();
  return 0;
}
