// Keeps the hero's weapon out of the walls: while the segment from his torso
// to just past the weapon crosses a wall, he is pushed back along the wall's
// normal by the horizontal depth of the weapon in it.
#include "characters/perso.h"
#include "math/collision/character_collision.h"
#include "math/collision/last_hit.h"
#include "math/collision/sphere_sweeps.h"
#include "math/collision/world_segment_queries.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "resources/level/level_tables.h"
#include "resources/level/weapon_defs.h"
#include "resources/scene/mesh_object.h"

#include <cmath>

namespace {

// The plane normal of LastHit's face in WorldFrame axes; zero when the hit
// object or face is unknown.
Vec3 LastHitNormal() {
  Vec3 n{0.0f, 0.0f, 0.0f};
  if (LastHit.objectIndex < 0 || size_t(LastHit.objectIndex) >= LevelObjectList.size()) return n;
  MeshNode* node = LevelObjectList[LastHit.objectIndex].node;
  if (node == nullptr || node->mesh == nullptr) return n;
  const CompiledMesh& mesh = *node->mesh;
  if (LastHit.faceIndex < 0 || uint32_t(LastHit.faceIndex) >= mesh.faceCount ||
      size_t(LastHit.faceIndex) >= mesh.facePlanes.size())
    return n;
  Frame* world = WorldFrame();
  if (!node->frame.worldValid) FrameUpdateWorld(&node->frame);
  if (!world->worldValid) FrameUpdateWorld(world);
  QuatRotateVec3(&n, node->frame.worldQ, mesh.facePlanes[LastHit.faceIndex].normal);
  return *QuatRotateVec3Inverse(&n, world->worldQ, n);
}

}  // namespace

void CheckCorvanWallCol() {
  Perso* hero = HeroPerso;
  if (hero == nullptr || hero->currentWeapon == -1) return;
  // A weapon number outside the table or a hero without torso or skeleton
  // has no weapon to keep out of the walls.
  if (hero->currentWeapon < 0 || hero->currentWeapon >= int(kWeaponDefCount)) return;
  if (hero->bodyNodes[kBodyNodeTorso] == nullptr || hero->model.nodes.empty()) return;
  Frame* weapon = &WeaponDefTable[hero->currentWeapon].model.frame;
  for (int pass = 0; pass < kWeaponWallPasses; ++pass) {
    Vec3 a, b, dir;
    GetWorldPosition(&a, hero->bodyNodes[kBodyNodeTorso]);
    GetWorldPosition(&b, weapon);
    const Vec3 along{b.x - a.x, b.y - a.y, b.z - a.z};
    Vec3Normalized(&along, &dir);  // a weapon at the torso itself stays zero
    const Vec3 c{b.x + 10.0f * dir.x, b.y + 10.0f * dir.y, b.z + 10.0f * dir.z};
    if (!IsSegmentBlocked(&a, &c)) return;
    if (!CollideSegment(&a, &c)) return;
    const Vec3 n = LastHitNormal();
    const float hx = LastHit.worldPoint.x - c.x, hz = LastHit.worldPoint.z - c.z;
    const float d = std::sqrt(hx * hx + hz * hz);
    FrameTranslate(&hero->model.frame, WorldFrame(), Vec3{n.x * d, 0.0f, n.z * d});
    GetWorldPosition(&hero->position, &hero->model.nodes.front()->frame);
  }
}
