// The hero's zone test: each frame, the zone volumes that a short vertical
// segment through the hero crosses, by name, for the scripts and the zone
// visibility.
#include "math/collision/character_collision.h"

#include "characters/perso.h"
#include "math/collision/object_space.h"
#include "math/collision/segment_query_state.h"
#include "math/geometry_queries.h"
#include "platform/ascii.h"
#include "resources/level/level_tables.h"

std::string ZoneHitName;

namespace {

constexpr int kZoneNameSlots = 9;

// 1 when the segment crosses any face of the zone object, either side.
bool CrossesZoneObject(MeshNode* node, const Vec3& start, const Vec3& end) {
  return WalkNodeFaceHits(node, start, end, 3, [](uint16_t, const SegmentHit&, const Vec3&) { return true; });
}

}  // namespace

void CheckZoneCollisionHero() {
  HeroState.zoneEntryCount = 0;
  HeroState.zoneCount = 0;
  const Perso* hero = HeroPerso ? HeroPerso : &PersoTable[0];
  if (!ZoneBoxTree || !ZoneBoxTree->root) return;
  const Vec3 start{hero->position.x, hero->position.y - 100.0f, hero->position.z};
  const Vec3 end{hero->position.x, hero->position.y + 30.0f, hero->position.z};
  BoxTreeQuerySegment(&ObjectTreeQuery, ZoneBoxTree.get(), start, end);
  for (uint16_t leaf : ObjectTreeQuery.results) {
    if (leaf >= ZoneSceneBoxEntries.size()) continue;
    MeshNode* node = ZoneSceneBoxEntries[leaf].node;
    if (node == nullptr || node->mesh == nullptr || !CrossesZoneObject(node, start, end)) continue;
    HeroState.zoneNames[HeroState.zoneEntryCount] = UpperCasedAscii(node->name);
    ++HeroState.zoneEntryCount;
    HeroState.zoneCount = 1;
    if (HeroState.zoneEntryCount >= kZoneNameSlots) break;
  }
}
