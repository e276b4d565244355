// The action-ray manager; see action_rays.h.
#include "fx/action_rays.h"

#include "characters/code_groups.h"
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "math/bbox.h"
#include "math/bounds.h"
#include "math/frame.h"
#include "math/geometry_queries.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "weapons/character_attacks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Keeps the live rays in linked lists, one list per zone code, and applies them to characters once
// per frame. Starting a ray finds or creates its zone group and takes a record from the free list
// when there is one. The frame step first hits the present characters with the global and their
// own zone's rays, then ages the rays, recycles the finished ones and deletes groups left empty.
// The manager owns the groups, instances and impacts, while an instance merely points at its
// impact.
constexpr const char* kGlobalGroup = "XX";
// Edge and face contacts count.
constexpr uint32_t kSphereBoxFlags = 0x4 | 0x8;
constexpr uint32_t kCentreInside = 32;

// Tests one ray sphere against one character's posed box. Immunity is checked first, which spares
// the owner the costly box computation.
void ApplyInstance(const ARayInstance& ray, int row) {
  Perso& p = PersoTable[row];
  if (ray.impact && ray.impact->ownerImmune && ray.owner == p.instanceName) return;
  OrientedBox box;
  if (!PersoWorldBox(p, &box)) return;
  SegmentHit contact{{0.0f, 0.0f, 0.0f}, 0};
  CollideSphereOrientedBox(&contact, ray.origin, ray.rayOut, box, kSphereBoxFlags);
  if (contact.flags == 0) return;
  // With the ray's centre inside the box the distance is taken as 0, so the character gets the
  // strength at the origin rather than that of a surface point.
  const Vec3 at = (contact.flags & kCentreInside) ? ray.origin : contact.point;
  Vec3 d;
  Vec3Sub(&d, at, ray.origin);
  const float strength = ARayStrength(ray, std::sqrt(Vec3LengthSq(d)));
  Vec3 direction;
  // The push direction runs from the ray's origin to the box centre, not to the contact point, and
  // is passed on unnormalised.
  Vec3Sub(&direction, box.centre, ray.origin);
  const int bullet = ray.impact ? ray.impact->bulletType : -1;
  const int anim = ray.impact ? ray.impact->animId : 7;
  // The shield is a fraction taken off the strength: 0.25 lets 75 percent through, and 1 cancels
  // it.
  ApplyRayHitToPerso(row, ray.origin, strength * (1.0f - p.actionRayShield), direction, bullet, anim);
}

void ApplyGroup(const ARayZoneGroup* group, int row) {
  for (const ARayInstance* i = group ? group->instances : nullptr; i; i = i->next) ApplyInstance(*i, row);
}

}  // namespace

bool PersoWorldBox(Perso& p, OrientedBox* out) {
  CompiledMesh* skin = PersoSkinMesh(p);
  if (!skin) return false;
  // Static so that its capacity is reused between calls. The contents are shared, so the function
  // must not be entered twice at once.
  static std::vector<Frame*> frames;
  frames.clear();
  for (auto& node : p.model.nodes) frames.push_back(&node->frame);
  OrientedBox local;
  ComputeAnimMeshBox(&local, &p.model.frame, frames, skin->boneVertexCounts, skin->vertices);
  // The box is computed in the model's frame. Its centre is moved as a point, its axes are only
  // rotated, and the scale goes into the sizes: at scale 2 a half size of 10 becomes 20.
  FrameLocalToWorldPoint(&out->centre, &p.model.frame, local.centre);
  const float scale = FrameScaleLength(&p.model.frame, 1.0f);
  for (int a = 0; a < 3; ++a) FrameRotateToWorld(&out->axes[a], &p.model.frame, local.axes[a]);
  Vec3Scale(&out->halfSizes, local.halfSizes, scale);
  out->radius = local.radius * scale;
  return true;
}

// Linear falloff between the radii, then scaling by remaining time. With power 10, radii 100 and
// 200 and distance 150, the strength is 5; with half the time left it is 2.5. A total time of zero
// skips the time scaling, which also avoids dividing by it.
float ARayStrength(const ARayInstance& ray, float t) {
  float s = ray.power;
  // A ray whose outer radius equals its inner one has no falloff band: full
  // power up to its edge (the formula would divide by zero there).
  if (t >= ray.rayIn && ray.rayOut > ray.rayIn) s = ray.power - ray.power * (t - ray.rayIn) / (ray.rayOut - ray.rayIn);
  if (ray.timeTotal > 0.000001f) s *= ray.timeLeft / ray.timeTotal;
  return s;
}

// A record lies either in a group or on the free list, so walking both deletes each instance once.
// Every next pointer is read before its node is deleted.
ARayManager::~ARayManager() {
  while (zoneGroups) {
    ARayZoneGroup* g = zoneGroups;
    zoneGroups = g->next;
    while (g->instances) {
      ARayInstance* i = g->instances;
      g->instances = i->next;
      delete i;
    }
    delete g;
  }
  while (freeList) {
    ARayInstance* i = freeList;
    freeList = i->next;
    delete i;
  }
  while (impacts) {
    ARayImpact* d = impacts;
    impacts = d->next;
    delete d;
  }
}

void ARayManager::AddImpact(ARayImpact* impact) {
  if (!impact) return;
  // Inserting at the front means that of two impacts with the same name, the later one is found.
  impact->next = impacts;
  impacts = impact;
  ++impactCount;
}

ARayImpact* ARayManager::FindImpact(const std::string& name) const {
  for (ARayImpact* d = impacts; d; d = d->next)
    if (d->name == name) return d;
  return nullptr;
}

ARayInstance* ARayManager::StartImpact(const std::string& impactName, const Vec3* origin, float power, float rayIn,
                                       float rayOut, float lifetime, int32_t lifeFlags, const std::string& zoneCode) {
  // Looked up before anything is created, so an unknown name leaves no empty group behind.
  ARayImpact* impact = FindImpact(impactName);
  if (!impact) return nullptr;
  ARayZoneGroup* group = FindCodeGroup(zoneGroups, zoneCode.c_str());
  if (!group) {
    group = new ARayZoneGroup;
    group->name = zoneCode;
    group->next = zoneGroups;
    zoneGroups = group;
  }
  // A recycled record still holds its previous ray's values, so every field is rewritten below,
  // including the owner.
  ARayInstance* ray = freeList;
  if (ray)
    freeList = ray->next;
  else
    ray = new ARayInstance;
  ray->lifeFlags = lifeFlags;
  ray->impact = impact;
  ray->owner.clear();
  ray->timeLeft = ray->timeTotal = lifetime;
  ray->origin = origin ? *origin : Vec3{0.0f, 0.0f, 0.0f};
  ray->power = power;
  ray->rayIn = rayIn;
  ray->rayOut = rayOut;
  ray->rayOutSquared = rayOut * rayOut;
  ray->next = group->instances;
  group->instances = ray;
  ++instanceCount;
  return ray;
}

// Rays are applied before they are aged, so even a ray with a lifetime of 0 hits once. A ray of
// 0.1 seconds at 0.04 seconds a frame is applied three times, at 1, 0.6 and 0.2 of its strength.
void ARayManager::Compute(float frameTime) {
  const ARayZoneGroup* global = FindCodeGroup(zoneGroups, kGlobalGroup);
  for (int row = 0; row < kPersoCount && zoneGroups; ++row) {
    Perso& p = PersoTable[row];
    if (!IsPersoPresent(&p)) continue;
    const ARayZoneGroup* own = FindCodeGroup(zoneGroups, p.zoneCode);
    ApplyGroup(global, row);
    ApplyGroup(own, row);
  }
  for (ARayZoneGroup* g = zoneGroups; g; g = g->next) {
    // Points at the link leading to the current ray, so the first and later rays are unlinked
    // alike. After a removal it stays put, since it already leads to the next ray.
    ARayInstance** link = &g->instances;
    while (ARayInstance* ray = *link) {
      ray->timeLeft = std::max(0.0f, ray->timeLeft - frameTime);
      const bool stays = (ray->lifeFlags & kARayEndless) || (!(ray->lifeFlags & kARayOneFrame) && ray->timeLeft > 0.0f);
      if (stays) {
        link = &ray->next;
        continue;
      }
      *link = ray->next;
      ray->next = freeList;
      freeList = ray;
      --instanceCount;
    }
  }
  // Runs after ageing, when it is known which groups have lost their last ray.
  ARayZoneGroup** link = &zoneGroups;
  while (ARayZoneGroup* g = *link) {
    if (g->instances) {
      link = &g->next;
      continue;
    }
    *link = g->next;
    delete g;
  }
}
