// The ground steps that follow a character's sweep: settle it on the floor
// under its root node, carry it down while it falls and land it, or only
// find the zone it stands in.
#include "characters/ai_modes.h"
#include "characters/perso.h"
#include "characters/perso_services.h"
#include "math/angles.h"
#include "math/collision/character_collision.h"
#include "math/collision/last_hit.h"
#include "math/collision/world_segment_queries.h"
#include "resources/scene/mesh_object.h"
#include "shell/frame_state.h"
#include "weapons/world_objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Ties a character's height to the floor found by short segments around its root node, with
// positive y of the character's axes pointing down. FollowPersoFloor eases a standing character
// onto the floor or starts a fall when there is none; FallPerso then lowers it a little per call
// until its probe meets a floor. The zone probes move nothing and only record what lies below. All
// of them read LastHit straight after their query, so no other query may run in between.
Frame* RootNode(Perso& p) {
  if (p.model.nodes.empty()) return nullptr;
  return &p.model.nodes.front()->frame;
}

// r plus the offset turned by the character's axes frame.
Vec3 ProbePoint(Perso& p, const Vec3& r, const Vec3& offset) {
  Vec3 turned;
  RotateDirBetweenFrames(&turned, WorldFrame(), &p.placement, offset);
  return Vec3{r.x + turned.x, r.y + turned.y, r.z + turned.z};
}

// Zone code, floor name and floor object from LastHit.
void RecordFloor(Perso& p) {
  // The index stays -1 unless sizeFactor is exactly 1, while the zone code and name are recorded
  // either way.
  p.floorObjectIndex = -1;
  // The zone code is the first two characters of the name, so "AB12" gives "AB"; an empty name
  // gives an empty code.
  p.zoneCode[0] = LastHit.name[0];
  p.zoneCode[1] = LastHit.name[0] != '\0' ? LastHit.name[1] : '\0';
  p.zoneCode[2] = '\0';
  std::memcpy(p.floorObjectName, LastHit.name, sizeof(p.floorObjectName));
  if (p.sizeFactor == 1.0f) p.floorObjectIndex = LastHit.objectIndex;
}

void ProbeZone(int row, int (*query)(const Vec3*, const Vec3*), float length) {
  Perso& p = PersoTable[row];
  Frame* root = RootNode(p);
  if (root == nullptr) return;
  Vec3 r;
  GetWorldPosition(&r, root);
  const Vec3 start = ProbePoint(p, r, {0.0f, -15.0f, 0.0f});
  const Vec3 end = ProbePoint(p, r, {0.0f, length, 0.0f});
  // On a miss the zone and floor recorded earlier stay as they were.
  if (query(&start, &end)) RecordFloor(p);
}

}  // namespace

void FollowPersoFloor(int row) {
  Perso& p = PersoTable[row];
  Frame* root = RootNode(p);
  if (root == nullptr) return;
  Vec3 r, b;
  Quaternion q;
  GetWorldPosition(&r, root);
  FrameGetOrientation(&q, root, WorldFrame());
  FrameGetPosition(&b, &p.model.frame, WorldFrame());
  const Vec3 start = ProbePoint(p, r, {0.0f, -50.0f, 0.0f});
  const Vec3 end = ProbePoint(p, r, {0.0f, 30.0f, 0.0f});
  if (!CollideSegmentCandidates(&start, &end)) {
    StartPersoFall(row, 1);
    return;
  }
  RecordFloor(p);
  Vec3 floor = LastHit.worldPoint;
  if (row == HeroRow) PlaceCollisionProbes(&floor, LastHit.worldPoint, q);
  // The model frame is what moves, not the root, so the root's gap to the floor is added to the
  // model's position: root y 100, model y 90 and floor y 104 give a target y of 94.
  const Vec3 target{b.x + floor.x - r.x, b.y + floor.y - r.y, b.z + floor.z - r.z};
  Vec3 settled;
  // The blend depends on the frame time: a LapTime of 0.02 gives a factor of 0.24, so the
  // character glides over steps instead of snapping.
  Vec3LerpClamped(&settled, b, target, float(LapTime * 12.0));
  FrameSetPosition(&p.model.frame, WorldFrame(), settled);
}

void FallPerso(int row) {
  Perso& p = PersoTable[row];
  Frame* root = RootNode(p);
  if (root == nullptr) return;
  Vec3 r, b;
  GetWorldPosition(&r, root);
  FrameGetPosition(&b, &p.model.frame, WorldFrame());
  const Vec3 start = ProbePoint(p, r, {0.0f, -50.0f, 0.0f});
  const float height = FloatAbs(p.fallVector.y - p.position.y);
  if (height > kDeadlyFallHeight) {
    // The flag goes first, so that DamageCharacter finds the character without it.
    p.flags &= ~kPersoFlagInvulnerable;
    DamageCharacter(row, 10000);
  }
  // The segment ends at the root itself, so landing waits until the root has reached or passed the
  // floor. It starts 50 above, well over the 15 that one call can drop, so a floor crossed in the
  // last step is still found.
  if (CollideSegmentCandidates(&start, &r)) {
    const Vec3 landed{b.x + LastHit.worldPoint.x - r.x, b.y + LastHit.worldPoint.y - r.y,
                      b.z + LastHit.worldPoint.z - r.z};
    FrameSetPosition(&p.model.frame, WorldFrame(), landed);
    RecordFloor(p);
    p.flags &= ~(kPersoFlagFalling | kPersoFlagFrozenInAir);
    p.flags |= kPersoFlagLanded;
    if (p.stateCode == kActionFalling) {
      StartPersoAction(row, height < 200.0f ? kActionLandLow : kActionLandHigh, 1.0f);
      if (row == 0) ApplyHeroAimRotations();
    }
    if (p.viaPath || p.aiMode == kAiPathChase) p.moveTarget = ChoosePathTraject(row, p.finalDestination, 0, 5);
    return;
  }
  if (!(p.flags & kPersoFlagFrozenInAir)) {
    // A LapTime of 0.01 drops 8 units; 0.05 would give 40 and is cut to 15, which keeps slow
    // frames from stepping past the landing probe.
    const float drop = std::min(float(LapTime * 800.0), 15.0f);
    Vec3 step;
    RotateDirBetweenFrames(&step, WorldFrame(), &p.placement, Vec3{0.0f, drop, 0.0f});
    FrameTranslate(&p.model.frame, WorldFrame(), step);
  }
  const float dx = r.x - p.fallVector.x, dy = r.y - p.fallVector.y, dz = r.z - p.fallVector.z;
  // The falling action waits until the root is more than 75 units from fallVector, so a short drop
  // keeps the current action.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) > 75.0f) SetPersoAction(row, kActionFalling, 1.0f);
}

void ProbePersoZoneCandidates(int row) { ProbeZone(row, CollideSegmentCandidates, 250.0f); }
void ProbePersoZoneFirst(int row) { ProbeZone(row, CollideSegmentFirst, 250.0f); }
void ProbePersoZoneWorld(int row) { ProbeZone(row, CollideSegment, 1000.0f); }
