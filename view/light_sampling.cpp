// The light choices of drawn objects and characters; see light_sampling.h.
#include "view/light_sampling.h"

#include "characters/perso.h"
#include "math/angles.h"
#include "math/box_tree.h"
#include "math/collision/world_segment_queries.h"
#include "math/frame.h"
#include "render/light_accumulation.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "resources/level/level_data.h"
#include "shell/frame_state.h"
#include "view/dynamic_lights.h"
#include "view/light_intensity.h"
#include "view/scene_drawing.h"

#include <algorithm>
#include <vector>

namespace {

// Characters are lit as seen from about their chest.
constexpr float kPersoLightHeight = 100.0f;
// Faded colour components per second.
constexpr float kPersoLightFadeRate = 4.0f;
// A light newly chosen for a character starts at this share of its colour.
constexpr float kPersoLightFirstShare = 0.01f;
// A fading light whose components sum to this or less is gone.
constexpr float kPersoLightGone = 0.001f;

Light MakeFallbackLight() {
  Light light;
  light.kindFlags = kLightAmbient;
  light.colours[0] = Vec4{15.0f / 255.0f, 15.0f / 255.0f, 15.0f / 255.0f, 1.0f};
  return light;
}

// Scratch of the choices, kept with their capacity so that no draw
// allocates once the busiest spot of the level has been seen; the list
// grows with the lights found rather than stopping at a fixed size.
BoxTreeQuery CandidateQuery;
std::vector<LightCandidate> Candidates;

void AddAmbientAndDynamicLights(int forced) {
  GlobalMeshRenderer.AddDrawLight(&AmbientLight);
  SubmitZoneDynamicLights(forced);
  GlobalMaterialStates.SetVertexColorModulate(true);
}

float ComponentSum(const Vec4& c) { return c.x + c.y + c.z + c.w; }

Vec4 LerpColour(const Vec4& from, const Vec4& to, float step) {
  return Vec4{LerpClamped(from.x, to.x, step), LerpClamped(from.y, to.y, step), LerpClamped(from.z, to.z, step),
              LerpClamped(from.w, to.w, step)};
}

}  // namespace

Light FallbackLight = MakeFallbackLight();

std::span<const LightCandidate> GatherLightCandidates(const Vec3& point, float radius) {
  Candidates.clear();
  if (!LightBoxTree) return {};
  CandidateQuery.results.clear();
  const BBox box{{point.x - radius, point.y - radius, point.z - radius},
                 {point.x + radius, point.y + radius, point.z + radius}};
  BoxTreeQueryBox(&CandidateQuery, LightBoxTree.get(), box);
  for (uint16_t item : CandidateQuery.results) {
    if (item >= LightBoxIndices.size()) continue;
    const int32_t index = LightBoxIndices[item];
    if (index < 0 || static_cast<size_t>(index) >= LevelLights.size()) continue;
    Candidates.push_back(LightCandidate{LightIntensityAt(LevelLights[index], point), index});
  }
  std::sort(Candidates.begin(), Candidates.end(),
            [](const LightCandidate& a, const LightCandidate& b) { return a.intensity > b.intensity; });
  return Candidates;
}

void PickObjectLights(const Vec3& point, float radius, int most) {
  GlobalMeshRenderer.ClearDrawLights();
  int added = 0;
  for (const LightCandidate& c : GatherLightCandidates(point, radius)) {
    if (added >= most) break;
    GlobalMeshRenderer.AddDrawLight(&LevelLights[c.light]);
    ++added;
  }
  if (added == 0) GlobalMeshRenderer.AddDrawLight(&FallbackLight);
  AddAmbientAndDynamicLights(0);
}

void PickPersoLights(const Vec3& position, float radius, int most, Perso* perso) {
  const float step = kPersoLightFadeRate * static_cast<float>(LapTime);
  GlobalMeshRenderer.ClearDrawLights();
  if (perso) {
    const Vec3 chest{position.x, position.y - kPersoLightHeight, position.z};
    std::span<const LightCandidate> candidates = GatherLightCandidates(chest, radius);
    PersoLightMemory& memory = perso->lightMap;
    for (PersoLightEntry& e : memory) e.used = 0;
    int taken = 0;
    for (const LightCandidate& c : candidates) {
      if (taken >= most) break;
      Light& light = LevelLights[c.light];
      Vec3 from;
      GetWorldPosition(&from, &light.frame);
      if (IsSegmentBlocked(&from, &chest)) continue;
      PersoLightEntry* entry = memory.Find(c.light);
      if (entry) {
        entry->colour = LerpColour(entry->colour, light.colours[1], step);
      } else {
        Vec4 first;
        entry = memory.Add(c.light, *Vec4Scale(&first, light.colours[1], kPersoLightFirstShare));
      }
      if (!entry) continue;  // the memory is full of lights in use
      entry->used = 1;
      ++taken;
    }
    for (int i = 0; i < memory.size();) {
      PersoLightEntry& e = memory.begin()[i];
      if (!e.used) {
        e.colour = LerpColour(e.colour, Vec4{0.0f, 0.0f, 0.0f, 0.0f}, step);
        if (ComponentSum(e.colour) <= kPersoLightGone) e.colour = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
      }
      // A memory left from another level's lights has nothing to light.
      const bool known = e.light >= 0 && static_cast<size_t>(e.light) < LevelLightCopies.size();
      const bool dark = e.colour.x == 0.0f && e.colour.y == 0.0f && e.colour.z == 0.0f && e.colour.w == 0.0f;
      if (!known || dark) {
        memory.Erase(&e);
        continue;
      }
      Light& copy = LevelLightCopies[e.light];
      copy.colours[1] = e.colour;
      GlobalMeshRenderer.AddDrawLight(&copy);
      ++i;
    }
  }
  AddAmbientAndDynamicLights(1);
}

int16_t LightAtPoint(const Vec3& point, float radius) {
  GlobalMeshRenderer.ClearDrawLights();
  GatherLightCandidates(point, radius);
  return 0;
}

void SubmitZoneDynamicLights(int forced) {
  if (!DynamicLightGroupsInstance) return;
  DynamicLightGroupsInstance->SubmitGroup("XX", forced);
  for (const ZoneView& zone : VisibleZoneList) DynamicLightGroupsInstance->SubmitGroup(zone.zone.c_str(), forced);
}
