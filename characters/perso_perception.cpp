// The characters' perception: class relations, sight, the memory lists and
// the noises that fill them; see perso_perception.h.
#include "characters/perso_perception.h"

#include "characters/ai_modes.h"
#include "characters/perso.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_record.h"
#include "characters/perso_states.h"
#include "math/angles.h"
#include "math/collision/world_segment_queries.h"
#include "shell/frame_state.h"

#include <algorithm>
#include <cmath>

// Symmetric: 2 enemy, 1 friend, 3 neither.
const uint8_t PersoClassRelations[kPersoClassCount][kPersoClassCount] = {
    {1, 2, 3, 1, 2},  // HERO
    {2, 1, 1, 2, 1},  // DEAD
    {3, 1, 1, 2, 1},  // VAMP
    {1, 2, 2, 1, 2},  // SAIL
    {2, 1, 1, 2, 1},  // BOSS
};

float PerceivedDistance = 0.0f;
int32_t PerceivedYaw = 0;
int32_t PerceivedPitch = 0;

namespace {

constexpr uint32_t kAnglesKeptBits = 0xFF000000;
constexpr float kFleeMemoryCap = 2.0f;
constexpr float kMemoryLossRate = 4.0f;
constexpr float kFacingDistance = 100.0f;

int Count(const Perso& p) { return int(std::min<uint32_t>(p.perceptionCount, kPerceptionLimit)); }

uint32_t PackAngles(uint32_t kept, int32_t yaw, int32_t pitch) {
  return (kept & kAnglesKeptBits) | (uint32_t(yaw & kAngleMask) << 12) | uint32_t(pitch & kAngleMask);
}

void TakeMeasurement(PerceptionEntry& e) {
  e.distance = PerceivedDistance;
  e.angles = PackAngles(e.angles, PerceivedYaw, PerceivedPitch);
}

// Removal copies the last entry over the removed one.
void RemoveEntry(Perso& p, int i) {
  const int last = Count(p) - 1;
  p.perception[i] = p.perception[last];
  p.perceptionCount = uint32_t(last);
}

// The heading angle lies within half of the field of view of the measured
// one, the shorter way round.
bool WithinCone(int32_t heading, int32_t measured, uint32_t half) {
  const int32_t lower = int32_t((uint32_t(measured) - half) & kAngleMask);
  const int32_t upper = int32_t((uint32_t(measured) + half) & kAngleMask);
  return AngleTurnDirection(heading, lower) != -1 && AngleTurnDirection(heading, upper) != 1;
}

bool Perceives(Perso& p) { return IsPersoPresent(&p) && CheckPersoPosValid(&p) && p.bodyNodes[kBodyNodeEye] && p.life != 1; }

bool Perceivable(Perso& p) { return IsPersoPresent(&p) && CheckPersoPosValid(&p) && p.bodyNodes[kBodyNodeEye]; }

// The way the character faces, measured as directions are measured
// (GetYawPitch from the character towards a point ahead of its body), so
// that the cone compares like with like: the heading word's yaw counts a
// whole turn from the heading while GetYawPitch's folds it into half a
// turn from the x axis. The measurement results of the caller are kept.
void FacingAngles(Perso& p, int32_t* yaw, int32_t* pitch) {
  const int32_t yawBefore = LastYaw, pitchBefore = LastPitch;
  Vec3 ahead;
  FrameRotateToWorld(&ahead, &p.model.frame, Vec3{0.0f, 0.0f, -kFacingDistance});
  *pitch = GetYawPitch(Vec3{0.0f, 0.0f, 0.0f}, ahead) & kAngleMask;
  *yaw = LastYaw & kAngleMask;
  LastYaw = yawBefore;
  LastPitch = pitchBefore;
}

void SetMeasurement(float distance, uint32_t angles) {
  PerceivedDistance = distance;
  PerceivedYaw = int32_t((angles >> 12) & kAngleMask);
  PerceivedPitch = int32_t(angles & kAngleMask);
}

}  // namespace

int PersoClassRelation(int row, int other) {
  if (!ValidPersoRow(row) || !ValidPersoRow(other)) return kRelationUnknown;
  const int a = PersoTable[row].classId, b = PersoTable[other].classId;
  if (a < 0 || a >= kPersoClassCount || b < 0 || b >= kPersoClassCount) return kRelationUnknown;
  return PersoClassRelations[a][b];
}

int IsPersoEnemy(int row, int other) {
  if (!ValidPersoRow(row) || !ValidPersoRow(other)) return 0;
  if (PersoTable[other].flags & (kPersoFlagNotEnemy | kPersoFlagNotEnemyWalk1)) return 0;
  return PersoClassRelation(row, other) == kRelationEnemy ? 1 : 0;
}

void UpdateAllPerception() {
  for (int i = 0; i < kPersoCount; ++i) {
    Perso& p = PersoTable[i];
    if (!Perceives(p)) continue;
    AgePerception(i);
    for (int j = 0; j < kPersoCount; ++j) {
      if (j == i || !Perceivable(PersoTable[j])) continue;
      if (IsPersoInSight(&p, j)) AddPerception(i, j, kPerceptionSeen);
    }
    // Equal whole distances keep their order, so that a run repeats.
    const int n = Count(p);
    if (n >= 2)
      std::stable_sort(p.perception, p.perception + n, [](const PerceptionEntry& a, const PerceptionEntry& b) {
        return int64_t(a.distance) < int64_t(b.distance);
      });
  }
}

void AgePerception(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  for (int i = 0; i < Count(p); ++i) p.perception[i].kind = kPerceptionRemembered;
  for (int i = 0; i < Count(p); ++i) {
    PerceptionEntry& e = p.perception[i];
    if (!ValidPersoRow(e.row) || !IsPersoPresent(&PersoTable[e.row])) {
      RemoveEntry(p, i);  // the moved entry waits for the next pass
      continue;
    }
    if (p.aiMode == kAiFlee && e.memoryLeft > kFleeMemoryCap) e.memoryLeft = kFleeMemoryCap;
    if (e.memoryLeft <= 0.0f) continue;
    e.memoryLeft -= kMemoryLossRate * float(LapTime);
    if (e.memoryLeft <= 0.0f) {
      RemoveEntry(p, i);
      continue;
    }
    MeasurePerception(&p, e.row);
    TakeMeasurement(e);
  }
}

int AddPerception(int row, int other, int kind) {
  if (!ValidPersoRow(row) || !ValidPersoRow(other)) return -1;
  Perso& p = PersoTable[row];
  const int n = Count(p);
  if (n >= kPerceptionLimit) return -1;
  int index = n;
  for (int i = 0; i < n; ++i)
    if (p.perception[i].row == other) index = i;
  if (index == n) {
    p.perception[n] = PerceptionEntry();
    p.perceptionCount = uint32_t(n + 1);
  }
  PerceptionEntry& e = p.perception[index];
  TakeMeasurement(e);
  e.row = other;
  e.kind = kind;
  e.memoryLeft = p.aiMode == kAiFlee ? p.timeMemory * 0.25f : p.timeMemory;
  return index;
}

void MeasurePerception(Perso* record, int other) {
  PerceivedDistance = 0.0f;
  PerceivedYaw = PerceivedPitch = 0;
  if (!record || !ValidPersoRow(other)) return;
  Perso& o = PersoTable[other];
  Frame* eye = record->bodyNodes[kBodyNodeEye];
  Frame* otherEye = o.bodyNodes[kBodyNodeEye];
  if (!eye || !otherEye) return;
  const Vec3 d{o.position.x - record->position.x, o.position.y - record->position.y,
               o.position.z - record->position.z};
  PerceivedDistance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  Vec3 from, to;
  GetWorldPosition(&from, eye);
  GetWorldPosition(&to, otherEye);
  PerceivedPitch = GetYawPitch(from, to);
  PerceivedYaw = LastYaw;
}

int IsPersoInSight(Perso* record, int other) {
  if (!record || !ValidPersoRow(other)) return 0;
  MeasurePerception(record, other);
  float limit = record->viewDistance;
  if (record->aiMode == kAiFlee || record->aiMode == kAiGotoHideout) limit *= 0.5f;
  if (PerceivedDistance > limit) return 0;
  const uint32_t half = record->fieldOfView / 2;
  int32_t yaw = 0, pitch = 0;
  FacingAngles(*record, &yaw, &pitch);
  if (!WithinCone(yaw, PerceivedYaw, half) || !WithinCone(pitch, PerceivedPitch, half)) return 0;
  return IsSightBlocked(record, other) ? 0 : 1;
}

int IsSightBlocked(Perso* record, int other) {
  if (!record || !ValidPersoRow(other)) return 1;
  Frame* eye = record->bodyNodes[kBodyNodeEye];
  Frame* otherEye = PersoTable[other].bodyNodes[kBodyNodeEye];
  if (!eye || !otherEye) return 1;
  Vec3 from, to;
  GetWorldPosition(&from, eye);
  GetWorldPosition(&to, otherEye);
  return IsSegmentBlockedByMaterial(&from, &to);
}

// Each listener is measured against the noise's maker before its entry is
// made, so that the entry holds their own distance and angles.
void AlertNearbyPerceivers(int row, float distance) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  for (int i = 0; i < Count(p); ++i) {
    const PerceptionEntry& e = p.perception[i];
    if (!(e.distance < distance) || !ValidPersoRow(e.row)) continue;
    MeasurePerception(&PersoTable[e.row], row);
    AddPerception(e.row, row, kPerceptionRemembered);
  }
}

int ChooseLookTarget(int row) {
  if (!ValidPersoRow(row)) return -1;
  Perso& p = PersoTable[row];
  if (p.aiMode == kAiFight && TestPersoStateSet1(&p)) {
    SetMeasurement(p.targetDistance, p.targetAngles);
    return p.targetRow;
  }
  const int n = Count(p);
  if (n == 0) return -1;
  for (int i = 0; i < n; ++i) {
    const PerceptionEntry& e = p.perception[i];
    if (e.kind == kPerceptionSeen && IsPersoEnemy(row, e.row)) {
      SetMeasurement(e.distance, e.angles);
      return e.row;
    }
  }
  if (p.aiMode == kAiFight) {
    SetMeasurement(p.targetDistance, p.targetAngles);
    return p.targetRow;
  }
  for (int i = 0; i < n; ++i) {
    const PerceptionEntry& e = p.perception[i];
    if (e.kind == kPerceptionSeen) {
      SetMeasurement(e.distance, e.angles);
      return e.row;
    }
  }
  return -1;
}

int HasLookTarget(int row) { return ChooseLookTarget(row) != -1 ? 1 : 0; }
