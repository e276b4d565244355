// Character light memories and the hero's light switch; see perso_lights.h.
#include "characters/perso_lights.h"

#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "fx/fx_generator.h"
#include "fx/fx_managers.h"
#include "fx/light_effects.h"
#include "fx/mesh_effects.h"
#include "fx/projector_effects.h"
#include "math/frame.h"
#include "resources/level/object_queries.h"
#include "view/dynamic_lights.h"

#include <cmath>

void FreePersoLightMaps() {
  for (Perso& p : PersoTable) p.lightMap.Clear();
}

namespace {

template <typename Manager>
Manager* FindGenManager(const char* name) {
  return GenManagerList ? dynamic_cast<Manager*>(GenManagerList->FindManager(name)) : nullptr;
}

template <typename List>
List* FindFxList(const char* name) {
  return FXListRegistryInstance ? dynamic_cast<List*>(FXListRegistryInstance->FindList(name)) : nullptr;
}

void SwitchOn(HeroDraw& hero) {
  if (!HeroPerso) return;
  MeshNode* at = FindNodeFrameByName(HeroPerso->model, "Light");
  MeshNode* toward = FindNodeFrameByName(HeroPerso->model, "LightD");
  if (!at || !toward) return;
  FXSpawnInfo spawn;
  spawn.passCode = "XX";
  spawn.secondCode = "  ";
  spawn.power = 1.0f;
  // The projector follows the node, as the light and the cone do.
  spawn.frameNode = &at->frame;
  Vec3 target;
  GetWorldPosition(&spawn.position, &at->frame);
  GetWorldPosition(&target, &toward->frame);
  Vec3 d{target.x - spawn.position.x, target.y - spawn.position.y, target.z - spawn.position.z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Two nodes in one place aim nowhere: the light then looks along the
  // "Light" node's own axis.
  if (length > 1e-6f) {
    d = Vec3{d.x / length, d.y / length, d.z / length};
  } else {
    FrameRotateToWorld(&d, &at->frame, UnitZ);
  }
  spawn.shotDirection = spawn.normal = spawn.bounceDirection = d;

  if (!hero.projector)
    if (auto* m = FindGenManager<ProjectorGenManager>("ProjectorGenManager"))
      if (auto* g = static_cast<ProjectorGenerator*>(m->FindGenerator("PERSOLIGHT"))) hero.projector = g->CreateProjector(&spawn);
  if (!hero.light)
    if (auto* m = FindGenManager<LightGenManager>("LightGenManager"))
      if (auto* g = static_cast<LightGenerator*>(m->FindGenerator("PERSOLIGHT"))) {
        hero.light = g->CreateLight(&spawn);
        if (hero.light) {
          // Kept until switched off: the light groups must not retire a
          // light the style still points at.
          hero.light->permanent |= kDynamicLightPermanent;
          hero.light->AttachTo(&at->frame);
        }
      }
  if (!hero.volumeLight)
    if (auto* m = FindGenManager<MeshGenManager>("MeshGenManager"))
      if (auto* g = static_cast<MeshGenerator*>(m->FindGenerator("VOLUMELIGHT"))) {
        hero.volumeLight = g->CreateMesh(&spawn);
        if (hero.volumeLight) {
          hero.volumeLight->AttachToFrame(&at->frame);
          hero.volumeLight->flags |= kMeshEffectEndless;
        }
      }
}

// Only the light is reached through its handle (the lists are asked to
// remove theirs by address), and only while the light groups that made it
// are there.
void SwitchOff(HeroDraw& hero) {
  if (hero.projector)
    if (auto* list = FindFxList<ProjectorFXList>(ProjectorFXList::kName)) list->RemoveProjector(hero.projector);
  hero.projector = nullptr;
  if (hero.light && DynamicLightGroupsInstance) {
    DynamicLight& l = *hero.light;
    // Dark at once and retired by the groups at their next update; it no
    // longer follows the hero's node, which may go before it does.
    l.permanent &= ~kDynamicLightPermanent;
    l.intensity = 0.0f;
    l.light.colours[1] = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
    l.fadeInLeft = l.holdLeft = l.fadeOutLeft = 0.0f;
    l.AttachTo(nullptr);
  }
  hero.light = nullptr;
  // The cone is in the plain mesh list, or in the glare's when its
  // definition glows.
  if (hero.volumeLight)
    for (const char* name : {MeshFXList::kName, kSceneGlareListName})
      if (auto* list = FindFxList<MeshFXList>(name)) list->RemoveMesh(hero.volumeLight);
  hero.volumeLight = nullptr;
}

}  // namespace

void SwitchHeroLight(RazoveDraw* style, int on) {
  auto* hero = style ? dynamic_cast<HeroDraw*>(style->GetSelf()) : nullptr;
  if (!hero) return;
  if (on) {
    SwitchOn(*hero);
  } else {
    SwitchOff(*hero);
  }
}
