// Patrol routes: a trajectory a character walks point by point under its
// own AI (mode 8), attached at the nearest point it can see; see
// traject_players.h.
#include "characters/ai_modes.h"
#include "characters/path_search.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_placement.h"
#include "characters/traject_players.h"
#include "math/collision/world_segment_queries.h"
#include "math/quaternion.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives characters a route, attaches them to one of its points and moves them on from point to
// point. SetPersoTraject stores the route with its point count, AttachPersoToTraject chooses the
// point, the move target and the AI mode, and AdvancePatrolPoint steps on until the count is
// reached. A `patrolTraject` of -1 means no route. Both point searches share NearestPoint and
// differ in whether walls count.
constexpr float kAttachLift = 30.0f;
constexpr float kSightLift = 100.0f;
// Also a limit: a point after the first that lies this far away or farther is not chosen.
constexpr float kNoPointYet = 100000.0f;

float Distance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool Differs(const Vec3& a, const Vec3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

// Point 0 is taken whatever its distance (when it qualifies); a later point
// only when strictly nearer than the best so far.
template <typename Qualifies, typename Measure>
int NearestPoint(int trajectory, Qualifies qualifies, Measure measure) {
  // Stays -1 when the route is empty or no point qualifies. Distances of 50, 40 and 40 give index
  // 1, as the equal third one does not replace it.
  int best = -1;
  float bestDistance = kNoPointYet;
  for (int i = 0; i < TrajectPointCount(trajectory); ++i) {
    const Vec3 at = TrajectPoint(trajectory, i);
    if (!qualifies(at)) continue;
    const float d = measure(at);
    if (i == 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

void SetPersoTraject(int row, int trajectory) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  p.patrolTraject = trajectory;
  p.patrolPoint = 0;
  // Kept with the character, since AdvancePatrolPoint compares against this count and does not ask
  // the trajectory again.
  p.patrolPointCount = TrajectPointCount(trajectory);
  FrameSetOrientation(&p.model.frame, WorldFrame(), Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
  // In posture 1 the route is only stored; its move target and AI mode wait for a later
  // AttachPersoToTraject.
  if (p.posture != 1) AttachPersoToTraject(row);
}

void ClearPersoTraject(int row) {
  if (!ValidPersoRow(row)) return;
  PersoTable[row].patrolTraject = PersoTable[row].patrolPoint = -1;
  ResumePersoDefaultMode(row);
}

void PlacePersoOnTrajectPoint(int row, int trajectory, int point) {
  const int n = TrajectPointCount(trajectory);
  // An empty route has to leave here, or the clamp below would get an upper bound of -1 under its
  // lower bound of 0.
  if (!ValidPersoRow(row) || n == 0) return;
  // With 5 points, a point of 9 becomes 4 and one of -2 becomes 0.
  PlacePerso(row, TrajectPoint(trajectory, std::clamp(point, 0, n - 1)));
}

void AttachPersoToTraject(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (p.patrolTraject == -1) return;
  int point = NearestVisiblePatrolPoint(row, p.patrolTraject);
  // When walls hide all the points, the nearest one is taken regardless of them.
  if (point == -1) point = FindNearestTrajectPoint(row, p.patrolTraject);
  // A route without points is forgotten.
  if (point == -1) {
    p.patrolTraject = p.patrolPoint = -1;
    return;
  }
  p.patrolPoint = point;
  p.moveTarget = TrajectPoint(p.patrolTraject, point);
  p.moveTarget.y -= kAttachLift;
  // The point itself is kept, because ChoosePathTraject may answer with a different place to go
  // first; the comparison below tells the two cases apart.
  const Vec3 g = p.moveTarget;
  p.moveTarget = ChoosePathTraject(row, p.moveTarget, 1, 5);
  // A character already returning goes over to patrolling whatever the path search answered; any
  // other patrols only if the target came back unchanged, and otherwise returns to the route
  // first.
  if (p.aiMode == kAiReturnToTraject)
    p.aiMode = kAiPatrol;
  else
    p.aiMode = Differs(p.moveTarget, g) ? kAiReturnToTraject : kAiPatrol;
}

int AdvancePatrolPoint(int row) {
  if (!ValidPersoRow(row)) return 1;
  Perso& p = PersoTable[row];
  ++p.patrolPoint;
  // With 3 points, stepping on from index 2 gives 3: the route is dropped and 1 reports that there
  // is nothing left to walk.
  if (p.patrolPoint >= p.patrolPointCount) {
    p.patrolTraject = p.patrolPoint = -1;
    return 1;
  }
  p.moveTarget = TrajectPoint(p.patrolTraject, p.patrolPoint);
  return 0;
}

int NearestVisiblePatrolPoint(int row, int trajectory) {
  if (!ValidPersoRow(row)) return -1;
  Perso& p = PersoTable[row];
  Quaternion q;
  FrameGetOrientation(&q, &p.placement, WorldFrame());
  Vec3 turned, v;
  // The offset is 100 units along the character's own y axis, turned into the world frame's axes.
  // With neither turned it is (0, 100, 0), and subtracting it moves both ends of the sight line by
  // -100 in y.
  QuatRotateVec3(&turned, q, Vec3{0.0f, kSightLift, 0.0f});
  QuatRotateVec3Inverse(&v, WorldFrame()->worldQ, turned);
  const Vec3 eye{p.position.x - v.x, p.position.y - v.y, p.position.z - v.z};
  auto lifted = [v](const Vec3& at) { return Vec3{at.x - v.x, at.y - v.y, at.z - v.z}; };
  return NearestPoint(
      trajectory,
      [&](const Vec3& at) {
        Vec3 from = eye, to = lifted(at);
        return !IsSegmentBlocked(&from, &to);
      },
      [&](const Vec3& at) { return Distance(lifted(at), eye); });
}

int FindNearestTrajectPoint(int row, int trajectory) {
  if (!ValidPersoRow(row)) return -1;
  const Vec3 at = PersoTable[row].position;
  return NearestPoint(
      trajectory, [](const Vec3&) { return true; }, [at](const Vec3& point) { return Distance(point, at); });
}
