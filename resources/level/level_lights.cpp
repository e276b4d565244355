// The level's static lights: converted from the scene file's light records,
// kept twice (drawing and sampling), the ambient one apart, and a box tree
// over a cube around each light for the light sampling's lookups.
#include "resources/level/level_load_steps.h"
#include "resources/level/level_tables.h"


Light AmbientLight;

void LoadLevelLights(const SceneDb& db) {
  Light working;
  int index = 0;
  for (const auto& [key, record] : db.lights) {
    ConvertLight(record, working);
    LevelLights.push_back(working);
    LevelLightCopies.push_back(working);
    if (record.name == "Ambient") ConvertLight(record, AmbientLight);
    Vec3 p;
    FrameGetPosition(&p, &working.frame, WorldFrame());
    const float r = working.attenuation1;
    LightBoxes.push_back(BBox{{p.x - r, p.y - r, p.z - r}, {p.x + r, p.y + r, p.z + r}});
    LightBoxIndices.push_back(index++);
  }
  LightBoxTree = std::make_unique<BoxTree>();
  BuildBoxTree(LightBoxes, LightBoxTree.get(), 1);
}
