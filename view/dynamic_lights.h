// The short-lived lights of the effects (muzzle flashes, explosions,
// blinking lamps): each fades in, holds and fades out, kept in groups named
// by zone code ("XX" for no zone). Once a frame the groups advance every
// light and retire the finished ones to a free list for reuse; while a view
// is drawn, the groups of the zones in view hand their on-screen lights to
// the renderer.
#pragma once

#include "math/vec.h"
#include "resources/scene/light.h"

#include <cstdint>
#include <string>

class Frame;

// Bit of DynamicLight::permanent: the light never fades and never finishes.
inline constexpr int32_t kDynamicLightPermanent = 0x1;

struct DynamicLight {
  // Kind flags 1 (ambient), identity placement, black, a0 1, no cone.
  DynamicLight() = default;
  DynamicLight(const DynamicLight&) = delete;
  DynamicLight& operator=(const DynamicLight&) = delete;

  // A fresh envelope: the times, kind flags | smooth range, base colour,
  // intensity 1, identity placement under the world frame, not permanent,
  // no parent. The attenuation, cone, name and characters-only flag keep
  // what they had: the caller sets them after every start.
  void Start(const Vec4& colour, float fadeIn, float hold, float fadeOut, uint32_t flags);
  // Hangs the light's frame under `parent` (null: takes it off its parent),
  // keeping its world placement.
  void AttachTo(Frame* newParent);
  // Advances the envelope by dt seconds and sets the diffuse colour to
  // intensity x envelope x base colour.
  void Update(float dt);
  // Whether the envelope has ended (never for a permanent light).
  bool Finished() const;
  // Adds the light to the renderer's draw lights when its box (its outer
  // radius around it) is in the current view; a light for characters only
  // needs `forced`.
  void Submit(int forced);

  Light light;  // a1 is the outer radius, also the on-screen test's
  int32_t permanent = 0;
  Frame* parent = nullptr;
  Vec4 baseColour{0.0f, 0.0f, 0.0f, 0.0f};
  float intensity = 1.0f;
  float fadeInTotal = 0.0f, fadeInLeft = 0.0f;
  float holdLeft = 0.0f;
  float fadeOutTotal = 0.0f, fadeOutLeft = 0.0f;
  int32_t charactersOnly = 0;
  DynamicLight* next = nullptr;  // in its group or in the free list
};

class DynamicLightGroups {
 public:
  DynamicLightGroups() = default;
  // Deletes every light, in groups or free, and the groups.
  ~DynamicLightGroups();
  DynamicLightGroups(const DynamicLightGroups&) = delete;
  DynamicLightGroups& operator=(const DynamicLightGroups&) = delete;

  // Starts a light at the head of the group named by the first two
  // characters of `group` (a new group goes to the head of the list),
  // reusing a retired light when there is one. The caller then places it
  // and sets its attenuation, cone and flags.
  DynamicLight* AddLight(const Vec4& colour, float fadeIn, float hold, float fadeOut, uint32_t flags,
                         const char* group);
  // Advances every light, retires the finished ones and drops the groups
  // left empty. Once per frame, before anything is drawn.
  void UpdateAll(float dt);
  // Submits every light of the group, in group order; nothing for a group
  // that does not exist.
  void SubmitGroup(const char* group, int forced);
  // The per-zone light debug view: locks and unlocks the debug overlay
  // once when the group exists; it draws nothing.
  void DebugDraw(const char* group);

  int liveLights() const { return liveLights_; }
  // The group's first light, null when there is no such group.
  DynamicLight* FirstLight(const char* group);

 private:
  struct Group {
    std::string name;
    DynamicLight* first = nullptr;
    Group* next = nullptr;
  };
  Group* groups_ = nullptr;
  // Group nodes given back, kept for the next group, so that lights
  // starting and ending allocate nothing once the game has warmed up.
  Group* freeGroups_ = nullptr;
  int32_t liveLights_ = 0;
  DynamicLight* freeLights_ = nullptr;
};

// Created by the game's managers and kept for the whole run.
extern DynamicLightGroups* DynamicLightGroupsInstance;
