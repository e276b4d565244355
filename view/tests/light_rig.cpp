// The light tests' world; see light_rig.h.
#include "view/tests/light_rig.h"

#include "math/box_tree.h"
#include "math/frame.h"
#include "render/mesh_renderer.h"
#include "resources/level/level_data.h"
#include "shell/frame_state.h"
#include "view/dynamic_lights.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

#include <memory>

namespace {
// Sets up and clears the global state that light sampling and drawing read. Level lights live in
// parallel lists that share one index, and the box tree is built from their boxes, so a test that
// adds lights without a rebuild must call RebuildLightTree before it samples. RigView owns the
// view; CurrentViewProjection only points to it.
std::unique_ptr<ViewProjection> RigView;

void ClearLevelLights() {
  LevelLights.clear();
  LevelLightCopies.clear();
  LightBoxes.clear();
  LightBoxIndices.clear();
  LightBoxTree.reset();
}
}  // namespace

void LightRig::SetUp() {
  ClearLevelLights();
  GlobalMeshRenderer.ClearDrawLights();
  DynamicLightGroupsInstance = new DynamicLightGroups;
  RigView = std::make_unique<ViewProjection>();
  CurrentViewProjection = RigView.get();
  LapTime = 0.05;
}

void LightRig::TearDown() {
  ClearLevelLights();
  // The draw list holds plain pointers, some into the groups object, so it is emptied before that
  // object is deleted.
  GlobalMeshRenderer.ClearDrawLights();
  delete DynamicLightGroupsInstance;
  DynamicLightGroupsInstance = nullptr;
  CurrentViewProjection = nullptr;
  RigView.reset();
  LapTime = 0.0;
}

int LightRig::AddLevelLight(const Vec3& position, const Vec4& colour, uint32_t kind, float a0, float a1,
                            float a2, bool rebuild) {
  Light light;
  light.kindFlags = kind;
  FrameSetPosition(&light.frame, WorldFrame(), position);
  light.colours[1] = colour;
  light.range = a0;
  light.attenuation1 = a1;
  light.attenuation2 = a2;
  LevelLights.push_back(light);
  // The fades of a character's lights change the colour of this copy, while the entry in
  // LevelLights keeps its own.
  LevelLightCopies.push_back(light);
  // The box is a cube of half size a1: a light at z 30 with a1 20 spans z 10 to 50, and an a1 of 0
  // leaves a single point.
  const float r = a1;
  LightBoxes.push_back(BBox{{position.x - r, position.y - r, position.z - r},
                            {position.x + r, position.y + r, position.z + r}});
  const int index = static_cast<int>(LevelLights.size()) - 1;
  LightBoxIndices.push_back(index);
  if (rebuild) RebuildLightTree();
  return index;
}

void LightRig::RebuildLightTree() {
  LightBoxTree = std::make_unique<BoxTree>();
  BuildBoxTree(LightBoxes, LightBoxTree.get(), 1);
}

std::vector<const Light*> LightRig::DrawLights() {
  return {GlobalMeshRenderer.drawLights.begin(), GlobalMeshRenderer.drawLights.end()};
}
