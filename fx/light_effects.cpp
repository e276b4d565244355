// The light effects' least form; see light_effects.h.
#include "fx/light_effects.h"

#include "math/frame.h"
#include "render/light_accumulation.h"
#include "view/dynamic_lights.h"

DynamicLight* LightGenerator::CreateLight(FXSpawnInfo* info) {
  if (!DynamicLightGroupsInstance || !info) return nullptr;
  DynamicLight* light =
      DynamicLightGroupsInstance->AddLight(Vec4{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f, kLightPoint,
                                           info->passCode.c_str());
  if (light) FrameSetPosition(&light->light.frame, WorldFrame(), info->position);
  return light;
}
