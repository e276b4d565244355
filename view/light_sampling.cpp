// The light choices and the light rating of a place; see light_sampling.h.
#include "view/light_sampling.h"

#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "resources/level/level_data.h"

namespace {

// The level's ambient light and the dynamic lights; modulation on.
void AddAmbientAndDynamicLights(int forced) {
  GlobalMeshRenderer.AddDrawLight(&AmbientLight);
  SubmitZoneDynamicLights(forced);
  GlobalMaterialStates.SetVertexColorModulate(true);
}

}  // namespace

int16_t LightAtPoint(const Vec3&, float) {
  GlobalMeshRenderer.ClearDrawLights();
  return 0;
}

void PickObjectLights(const Vec3&, float, int) {
  GlobalMeshRenderer.ClearDrawLights();
  AddAmbientAndDynamicLights(0);
}

void PickPersoLights(const Vec3&, float, int, Perso*) {
  GlobalMeshRenderer.ClearDrawLights();
  AddAmbientAndDynamicLights(1);
}

void SubmitZoneDynamicLights(int) {}
