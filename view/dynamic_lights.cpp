// The dynamic lights' envelopes and their groups; see dynamic_lights.h.
#include "view/dynamic_lights.h"

#include "characters/code_groups.h"
#include "math/frame.h"
#include "render/light_accumulation.h"
#include "render/mesh_renderer.h"
#include "view/debug_overlays.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

#include <algorithm>
#include <utility>

// Runs coloured lights through fade-in, hold and fade-out, and keeps them in named groups.
// AddLight takes a light from the free list or allocates one, and Start sets it going. UpdateAll
// advances each light and moves finished lights and emptied groups to the free lists. SubmitGroup
// then hands the lights whose box is in view to the mesh renderer. The groups object owns the
// lights, live or free, so callers only borrow pointers.
DynamicLightGroups* DynamicLightGroupsInstance = nullptr;

void DynamicLight::Start(const Vec4& colour, float fadeIn, float hold, float fadeOut, uint32_t flags) {
  next = nullptr;
  permanent = 0;
  parent = nullptr;
  fadeInLeft = fadeInTotal = fadeIn;
  holdLeft = hold;
  fadeOutLeft = fadeOutTotal = fadeOut;
  intensity = 1.0f;
  FrameAssign(&light.frame, *WorldFrame());
  light.kindFlags = flags | kLightSmoothRange;
  baseColour = colour;
  Vec4Scale(&light.colours[1], colour, intensity);
}

void DynamicLight::AttachTo(Frame* newParent) {
  // The old link is undone before the parent changes; a null newParent leaves the light detached.
  if (parent) FrameDetach(&light.frame, true);
  parent = newParent;
  if (newParent) FrameSetParent(&light.frame, newParent, true);
}

// The phases run in order within one update. A phase that ends hands on
// its remaining time from before this update's subtraction (what the light
// effects are tuned to), and with no hold the fade-out runs from the start,
// beside the fade-in, its factor replacing the fade-in's.
void DynamicLight::Update(float dt) {
  float factor = 1.0f;
  // A permanent light skips its phases, so it stays at base colour times intensity and its times
  // do not run down.
  if (!(permanent & kDynamicLightPermanent)) {
    float step = dt;
    if (fadeInLeft > 0.0f) {
      const float before = fadeInLeft;
      fadeInLeft = std::max(0.0f, fadeInLeft - step);
      if (fadeInTotal != 0.0f) factor = 1.0f - fadeInLeft / fadeInTotal;
      // With fade-in 0.5, hold 1 and steps of 0.4, the first update leaves 0.1 and a factor of
      // 0.8. The second ends the fade-in and passes on that 0.1, so the hold drops to 0.9.
      if (fadeInLeft <= 0.0f) step = before;
    }
    if (holdLeft > 0.0f && fadeInLeft <= 0.0f) {
      const float before = holdLeft;
      holdLeft = std::max(0.0f, holdLeft - step);
      if (holdLeft <= 0.0f) step = before;
    }
    if (holdLeft <= 0.0f) {
      fadeOutLeft = std::max(0.0f, fadeOutLeft - step);
      // A phase of no length leaves the factor as it is rather than
      // dividing 0 by 0.
      if (fadeOutTotal != 0.0f) factor = fadeOutLeft / fadeOutTotal;
    }
  }
  Vec4Scale(&light.colours[1], baseColour, intensity * factor);
}

bool DynamicLight::Finished() const {
  // Update stops each time at 0, so for lengths that start at 0 or more the sum reaches 0 only
  // when all three have run out.
  return !(permanent & kDynamicLightPermanent) && fadeOutLeft + holdLeft + fadeInLeft <= 0.0f;
}

void DynamicLight::Submit(int forced) {
  // Lights marked charactersOnly are left out unless the caller passes a nonzero forced.
  if (forced == 0 && charactersOnly != 0) return;
  if (!CurrentViewProjection) return;
  Vec3 centre;
  GetWorldPosition(&centre, &light.frame);
  const float r = light.attenuation1;
  const Vec3 min{centre.x - r, centre.y - r, centre.z - r};
  const Vec3 max{centre.x + r, centre.y + r, centre.z + r};
  if (CurrentViewProjection->TestBox(WorldFrame(), min, max) == kOutsideView) return;
  GlobalMeshRenderer.AddDrawLight(&light);
}

DynamicLightGroups::~DynamicLightGroups() {
  // The exchange reads next and steps the pointer on before the delete, so freed memory is not
  // read.
  auto deleteLights = [](DynamicLight* light) {
    while (light) delete std::exchange(light, light->next);
  };
  for (Group* g = groups_; g;) {
    deleteLights(g->first);
    delete std::exchange(g, g->next);
  }
  while (freeGroups_) delete std::exchange(freeGroups_, freeGroups_->next);
  deleteLights(freeLights_);
}

DynamicLight* DynamicLightGroups::AddLight(const Vec4& colour, float fadeIn, float hold, float fadeOut,
                                           uint32_t flags, const char* group) {
  Group* g = FindCodeGroup(groups_, group);
  if (!g) {
    if (freeGroups_) {
      g = std::exchange(freeGroups_, freeGroups_->next);
    } else {
      g = new Group;
    }
    g->name = group ? group : "";
    g->first = nullptr;
    g->next = groups_;
    groups_ = g;
  }
  DynamicLight* light = freeLights_ ? std::exchange(freeLights_, freeLights_->next) : new DynamicLight;
  light->Start(colour, fadeIn, hold, fadeOut, flags);
  // New lights go to the front, so FirstLight returns the one added last.
  light->next = g->first;
  g->first = light;
  ++liveLights_;
  return light;
}

void DynamicLightGroups::UpdateAll(float dt) {
  for (Group* g = groups_; g; g = g->next) {
    DynamicLight** link = &g->first;
    while (DynamicLight* light = *link) {
      light->Update(dt);
      if (!light->Finished()) {
        link = &light->next;
        continue;
      }
      *link = light->next;
      // The light is unlinked before its next is overwritten, and link stays put because it
      // already points at the following light. AddLight may hand this light out again, so a
      // pointer kept by a caller can come to mean another light.
      light->next = freeLights_;
      freeLights_ = light;
      --liveLights_;
    }
  }
  // Groups are swept after the lights, so one emptied in this update leaves at once.
  Group** link = &groups_;
  while (Group* g = *link) {
    if (g->first) {
      link = &g->next;
      continue;
    }
    *link = g->next;
    g->next = freeGroups_;
    freeGroups_ = g;
  }
}

void DynamicLightGroups::SubmitGroup(const char* group, int forced) {
  if (Group* g = FindCodeGroup(groups_, group))
    for (DynamicLight* light = g->first; light; light = light->next) light->Submit(forced);
}

void DynamicLightGroups::DebugDraw(const char* group) {
  if (FindCodeGroup(groups_, group)) LockAndReleaseOverlay();
}

DynamicLight* DynamicLightGroups::FirstLight(const char* group) {
  Group* g = FindCodeGroup(groups_, group);
  return g ? g->first : nullptr;
}
