// Action rays: the spheres of influence that blasts, repulsion waves and
// shocks leave behind. Each started instance lies in a zone group (or the
// global group "XX") and, once per frame, hits every present character of
// its zone whose body box it touches, with a strength that falls off with
// distance and with the time it has left.
#pragma once

#include "math/vec.h"

#include <cstdint>
#include <string>

// One impact definition (a TYPE section of the action-ray file).
struct ARayImpact {
  std::string name;
  int32_t bulletType = -1;
  int32_t animId = 7;  // A_IMPACT
  int32_t ownerImmune = 0;
  ARayImpact* next = nullptr;
};

constexpr int32_t kARayEndless = 0x1;
constexpr int32_t kARayOneFrame = 0x2;

struct ARayInstance {
  int32_t lifeFlags = 0;
  ARayImpact* impact = nullptr;
  std::string owner;
  float timeLeft = 0.0f;
  float timeTotal = 0.0f;
  Vec3 origin{0.0f, 0.0f, 0.0f};
  float power = 10.0f;
  float rayIn = 100.0f;
  float rayOut = 200.0f;
  float rayOutSquared = 40000.0f;
  ARayInstance* next = nullptr;
};

struct ARayZoneGroup {
  std::string name;  // zone code; "XX" the global group
  ARayInstance* instances = nullptr;
  ARayZoneGroup* next = nullptr;
};

class ARayManager {
 public:
  ARayManager() = default;
  ~ARayManager();
  ARayManager(const ARayManager&) = delete;
  ARayManager& operator=(const ARayManager&) = delete;

  // Takes ownership of the definition, in front of the others.
  void AddImpact(ARayImpact* impact);
  // The first definition of exactly that name; null when none.
  ARayImpact* FindImpact(const std::string& name) const;
  // A live instance of the named definition in the zone's group; null (and
  // nothing started) for an unknown name.
  ARayInstance* StartImpact(const std::string& impactName, const Vec3* origin, float power, float rayIn, float rayOut,
                            float lifetime, int32_t lifeFlags, const std::string& zoneCode);
  // Applies every live instance to the characters of its zone, then ages
  // the instances and drops empty groups.
  void Compute(float frameTime);

  ARayZoneGroup* zoneGroups = nullptr;
  int32_t instanceCount = 0;
  ARayImpact* impacts = nullptr;
  int32_t impactCount = 0;
  ARayInstance* freeList = nullptr;
};

struct OrientedBox;
struct Perso;
// The character's hit box in world axes: the box of its skin as its bones
// pose it; false without a skin.
bool PersoWorldBox(Perso& p, OrientedBox* out);

// The strength of an instance at distance t from its origin: full inside
// rayIn, falling to 0 at rayOut, scaled by the time it has left.
float ARayStrength(const ARayInstance& instance, float distance);
