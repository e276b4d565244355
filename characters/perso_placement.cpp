// Character placement, push-out and the zone tests; see perso_placement.h.
#include "characters/perso_placement.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "math/collision/last_hit.h"
#include "math/collision/world_segment_queries.h"
#include "math/quaternion.h"
#include "platform/ascii.h"
#include "script/script_lists.h"

#include <cmath>

namespace {

// Sets characters down at world positions, records which zone lies beneath them, separates
// overlapping bodies and answers two location queries. A placement writes the model frame first,
// and the floor probe then starts from that frame, so the probe has to follow the move. The probe
// leaves its result in zoneCode, which the room test compares, while the zone test reads the zone
// names held in HeroState. A row outside the table changes nothing and answers 0.
constexpr float kProbeAbove = -500.0f;  // y grows downward
constexpr float kProbeBelow = 2000.0f;
constexpr float kPushHeight = 180.0f;
constexpr float kPushMinDistance = 10.0f;

// The world position of the model's root bone; false without one.
bool RootPosition(Perso& p, Vec3* at) {
  if (p.model.nodes.empty() || !p.model.nodes[0]) return false;
  GetWorldPosition(at, &p.model.nodes[0]->frame);
  return true;
}

}  // namespace

void SetPersoPosition(int row, const Vec3& position) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  FrameSetPosition(&p.model.frame, WorldFrame(), position);
  // The root bone is put on the same point after its model, so an offset left by an animation
  // cannot hold the body away from the new position.
  if (!p.model.nodes.empty() && p.model.nodes[0]) FrameSetPosition(&p.model.nodes[0]->frame, WorldFrame(), position);
  // Both positions become equal, so the jump does not look like distance travelled since the
  // previous position.
  p.previousPosition = position;
  p.position = position;
  p.previousHeadingWord = (p.previousHeadingWord & ~kHeadingYawMask) | (p.headingWord & kHeadingYawMask);
  p.flags |= kPersoFlagLanded;
  FrameSetPosition(&p.placement, WorldFrame(), position);
}

void PlacePerso(int row, const Vec3& position) {
  SetPersoPosition(row, position);
  ProbePersoFloorZone(row);
}

void ProbePersoFloorZone(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  Vec3 q, above, below;
  GetWorldPosition(&q, &p.model.frame);
  // The offsets are turned by the placement frame and then added to the model's position. With an
  // upright placement at y = 0 the segment runs from y = -500 to y = 2000.
  FrameRotateToWorld(&above, &p.placement, Vec3{0.0f, kProbeAbove, 0.0f});
  FrameRotateToWorld(&below, &p.placement, Vec3{0.0f, kProbeBelow, 0.0f});
  const Vec3 start{q.x + above.x, q.y + above.y, q.z + above.z};
  const Vec3 end{q.x + below.x, q.y + below.y, q.z + below.z};
  // Presetting the name keeps the result of an earlier query from being read as this one's.
  SetLastHitName("XX");
  if (!CollideSegment(&start, &end)) return;
  p.zoneCode[0] = LastHit.name[0];
  // An empty name yields an empty code, without a leftover second letter.
  p.zoneCode[1] = LastHit.name[0] ? LastHit.name[1] : 0;
  p.zoneCode[2] = 0;
}

void CheckPersoPersoCol(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  // Cleared before the early returns, so a lying character also reports no pusher.
  p.pushedBy = -1;
  if (p.flags & kPersoFlagLying) return;
  Vec3 at;
  if (!RootPosition(p, &at)) return;
  for (int r = 0; r < kPersoCount; ++r) {
    Perso& other = PersoTable[r];
    if (r == row || !IsPersoPresent(&other) || (other.flags & kPersoFlagLying)) continue;
    Vec3 q;
    if (!RootPosition(other, &q)) continue;
    if (q.y - kPushHeight > at.y || at.y - kPushHeight > q.y) continue;
    const float reach = p.colRadius + other.colRadius;
    const Vec3 d{at.x - q.x, at.y - q.y, at.z - q.z};
    const float distance = std::sqrt(Vec3LengthSq(d));
    // The lower bound also keeps the division below away from zero.
    if (distance < kPushMinDistance || distance >= reach) continue;
    // With radii 30 and 30 and a distance of 40, push is 0.5, so this character moves 20 and ends
    // 60 apart. The other one is not moved here.
    const float push = (reach - distance) / distance;
    FrameTranslate(&p.model.frame, WorldFrame(), Vec3{d.x * push, d.y * push, d.z * push});
    p.pushedBy = r;
  }
}

int IsPersoInZone(int row, int zoneIndex) {
  if (!ValidPersoRow(row) || !(PersoTable[row].flags & kPersoFlagPlayer)) return 0;
  // For -1 the answer is the count itself, which can exceed 1.
  if (zoneIndex == -1) return HeroState.zoneCount;
  if (HeroState.zoneCount == 0 || zoneIndex < 0 || size_t(zoneIndex) >= ZoneIndexList.size()) return 0;
  const std::string& zone = ZoneIndexList[size_t(zoneIndex)];
  // The count is capped at the number of names filled, so the loop stays within them.
  const int count = HeroState.zoneEntryCount < kHeroZoneNamesFilled ? HeroState.zoneEntryCount : kHeroZoneNamesFilled;
  for (int i = 0; i < count; ++i)
    if (HeroState.zoneNames[i].find(zone) != std::string::npos) return 1;
  return 0;
}

int IsPersoInRoom(int row, int roomIndex) {
  if (!ValidPersoRow(row) || roomIndex < 0 || size_t(roomIndex) >= RoomIndexList.size()) return 0;
  return EqualsNoCaseAscii(RoomIndexList[size_t(roomIndex)], PersoTable[row].zoneCode) ? 1 : 0;
}
