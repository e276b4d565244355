// The path search over the level's path trajectories; see path_search.h.
#include "characters/path_search.h"

#include "characters/ai_random.h"
#include "characters/perso.h"
#include "math/collision/last_hit.h"
#include "math/collision/world_segment_queries.h"
#include "resources/level/trajectories.h"

#include <algorithm>
#include <cmath>

namespace {

// Finds the next point for a character to walk to, using polyline paths from the trajectory table.
// ChoosePathTraject first tries the straight line, then weighs candidate paths with Consider,
// which joins the nearest-point helpers and PathLength into one total cost. The outcome is
// returned and also kept in the character's Perso record (path, entry, exit, direction, last
// reached point), and the next search starts from that state. The reachability tests cast
// collision segments and read hit points from the global LastHit, so a hit must be copied before
// the next cast.
constexpr int kWholePath = 999;
// y falls as a point rises, so a height above something is subtracted: from.y - 120 lies 120 above
// from.
constexpr float kReachableRise = 120.0f;
constexpr float kEyeRise = 20.0f;
constexpr float kFarAway = 1.0e30f;

bool ValidTraject(int t) { return t >= 0 && t < kTrajectRowCount && TrajectTable[t].HasFile(); }

bool IsClosed(int t) { return TrajectTable[t].kind == kTrajectClosedPath; }

float Distance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

bool Differs(const Vec3& a, const Vec3& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Only the first two characters count, in either case; hideout parameters 0 and 1 of a path row
// are compared as its zone letters.
bool SameZone(int t, const char* zone) {
  const TrajectEntry& e = TrajectTable[t];
  return Upper(char(e.HideoutParameter(0))) == Upper(zone[0]) && Upper(char(e.HideoutParameter(1))) == Upper(zone[1]);
}

// The segments from point a up to point b (a <= b, both within the path).
float SegmentsBetween(int t, int a, int b) {
  float sum = 0.0f;
  for (int k = a; k < b; ++k) sum += Distance(TrajectPoint(t, k), TrajectPoint(t, k + 1));
  return sum;
}

// Never negative, so an empty path still gives std::clamp a valid range of 0 to 0.
int LastIndex(int t) { return std::max(TrajectPointCount(t) - 1, 0); }

bool SegmentHits(Vec3 from, Vec3 to) { return CollideSegmentFirst(&from, &to) != 0; }

// A path candidate of the search.
struct Candidate {
  int trajectory = -1;
  float total = 0.0f;
  Vec3 entryPosition{0.0f, 0.0f, 0.0f};
};

// The cost is the way from lastReachedPoint to the entry, along the path to the exit, and on to
// the goal: 100 + 300 + 50 gives 450. When the candidate wins, best and the record's path points
// change together; pathTraject is left to the caller.
void Consider(Perso& p, int row, int t, const Vec3& point, Candidate& best) {
  int exit = 0, entry = -1;
  const float dX = NearestPathPoint(point, t, &exit);
  Vec3 entryPosition{0.0f, 0.0f, 0.0f};
  const float dE = NearestReachablePathPoint(t, &entry, p.lastReachedPoint, &entryPosition);
  if (entry == -1) return;
  const float total = dE + PathLength(t, entry, exit) + dX;
  // The first path with an entry is taken without further tests, so there is an answer even when
  // nothing is in reach. A later one must be shorter, enter elsewhere than the present moveTarget
  // and have a point in reach; the collision casts stand last so that they run only when the
  // cheaper tests pass.
  const bool take = best.trajectory == -1 || (total < best.total && Differs(entryPosition, p.moveTarget) &&
                                              IsTrajectReachable(t, row));
  if (!take) return;
  best = Candidate{t, total, entryPosition};
  p.pathPoint = entry;
  p.pathExitPoint = exit;
  p.pathActive = entry != exit ? 1 : 0;
}

}  // namespace

Vec3 TrajectPoint(int trajectory, int i) {
  if (!ValidTraject(trajectory) || i < 0 || i >= TrajectPointCount(trajectory)) return Vec3{0.0f, 0.0f, 0.0f};
  return TrajectTable[trajectory].Position(i);
}

int TrajectPointCount(int trajectory) { return ValidTraject(trajectory) ? TrajectTable[trajectory].PointCount() : 0; }

// An empty or invalid trajectory gives index 0 and the distance kFarAway.
float NearestPathPoint(const Vec3& point, int trajectory, int* index) {
  int best = 0;
  float bestDistance = kFarAway;
  const int n = TrajectPointCount(trajectory);
  for (int i = 0; i < n; ++i) {
    const float d = Distance(TrajectPoint(trajectory, i), point);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  if (n > 0 && IsClosed(trajectory) && best == n - 1) best = 0;
  if (index) *index = best;
  return bestDistance;
}

// position is left untouched when no point qualifies, so check the index for -1 before using it,
// as Consider does.
float NearestReachablePathPoint(int trajectory, int* index, const Vec3& from, Vec3* position) {
  int best = -1;
  float bestDistance = kFarAway;
  const int n = TrajectPointCount(trajectory);
  for (int i = 0; i < n; ++i) {
    const Vec3 at = TrajectPoint(trajectory, i);
    if (at.y < from.y - kReachableRise) continue;
    const float d = Distance(at, from);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  if (best != -1 && IsClosed(trajectory) && best == n - 1) best = 0;
  if (index) *index = best;
  if (position && best != -1) *position = TrajectPoint(trajectory, best);
  return bestDistance;
}

// Indices past the ends are clamped, so 999 becomes the last point. On a closed square with sides
// of 100 (points 0 to 4), 0 to 3 sums to 300, more than half of 400, so the result is 100.
float PathLength(int trajectory, int i, int j) {
  if (i == j || !ValidTraject(trajectory)) return 0.0f;
  const int last = LastIndex(trajectory);
  const int a = std::clamp(std::min(i, j), 0, last), b = std::clamp(std::max(i, j), 0, last);
  const float sum = SegmentsBetween(trajectory, a, b);
  // Excluding 999 also ends the mutual call: PathTotalLength comes back here with j 999 and must
  // get the plain sum, or the two would call each other without end.
  if (IsClosed(trajectory) && j != kWholePath) {
    const float total = PathTotalLength(trajectory);
    if (sum > total * 0.5f) return total - sum;
  }
  return sum;
}

float PathTotalLength(int trajectory) { return PathLength(trajectory, 0, kWholePath); }

int PathDirection(int trajectory, int from, int to) {
  if (!IsClosed(trajectory)) return to >= from ? 1 : 0;
  const int last = LastIndex(trajectory);
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  const float total = SegmentsBetween(trajectory, 0, last);
  // With from above to, the rising way crosses the closing point: on a square with sides of 100, 3
  // to 0 is 400 - 300 = 100 forward against 300 backward, which gives 1.
  float forward = from < to ? SegmentsBetween(trajectory, from, to) : total - SegmentsBetween(trajectory, to, from);
  const float backward = total - forward;
  // Equal ways are settled by a draw: below 0.5 it shortens forward and gives 1, above 0.5 it
  // gives 0.
  if (forward == backward) forward += AiDraw() * 2.0f - 1.0f;
  return backward > forward ? 1 : 0;
}

Vec3 PathNextPoint(int trajectory, int* index, int forward) {
  const int n = TrajectPointCount(trajectory);
  int i = *index;
  if (forward) {
    ++i;
    // A closed path of 5 points steps from 3 to 0, skipping index 4, which is the same place as 0.
    if (i >= (IsClosed(trajectory) ? n - 1 : n)) i = 0;
  } else {
    --i;
    if (i < 0) i = std::max(n - 2, 0);
  }
  *index = i;
  return TrajectPoint(trajectory, i);
}

// Two origins are in use: the collision segment starts at lastReachedPoint, while the distance is
// measured from the current position.
Vec3 PathPointNearCharacter(int row, int* index) {
  if (!ValidPersoRow(row)) return Vec3{0.0f, 0.0f, 0.0f};
  const Perso& p = PersoTable[row];
  const int t = p.pathTraject;
  Vec3 best{0.0f, 0.0f, 0.0f};
  float bestDistance = kFarAway;
  for (int i = 0; i < TrajectPointCount(t); ++i) {
    const Vec3 at = TrajectPoint(t, i);
    if (SegmentHits(p.lastReachedPoint, at)) continue;
    const float d = Distance(at, p.position);
    if (d < bestDistance) {
      bestDistance = d;
      best = at;
      if (index) *index = i;
    }
  }
  return best;
}

// As the level's designers had it: after a hit, a second segment 20 higher
// decides, comparing the two hit points' distances from the world origin.
int IsPointReachable(int row, const Vec3& point) {
  if (!ValidPersoRow(row)) return 0;
  const Vec3& at = PersoTable[row].position;
  // The larger y is the lower height, so the segment never ends above its start, 20 above the
  // character's position.
  const float low = std::max(point.y, at.y - kEyeRise);
  if (!SegmentHits(Vec3{at.x, at.y - kEyeRise, at.z}, Vec3{point.x, low, point.z})) return 1;
  // Copied now because the second cast reports through the same LastHit.
  const Vec3 h1 = LastHit.worldPoint;
  const float y2 = low - kEyeRise;
  SegmentHits(Vec3{at.x, y2, at.z}, Vec3{point.x, y2, point.z});
  const Vec3 h2 = LastHit.worldPoint;
  const float dx = h2.x - h1.x, dz = h2.z - h1.z;
  // A first hit at (100, 0, 0) and a second at (150, -20, 0) lie about 100 and 151 from the origin
  // and 50 apart level, so the point counts as reachable.
  return Length(h2) > Length(h1) && std::sqrt(dx * dx + dz * dz) > 10.0f ? 1 : 0;
}

// One point in reach is enough. The segments run level, 20 above the character's position, so the
// points' own heights play no part.
int IsTrajectReachable(int trajectory, int row) {
  if (!ValidPersoRow(row)) return 0;
  const Vec3& at = PersoTable[row].position;
  const float y = at.y - kEyeRise;
  for (int i = 0; i < TrajectPointCount(trajectory); ++i) {
    const Vec3 pt = TrajectPoint(trajectory, i);
    if (!SegmentHits(Vec3{at.x, y, at.z}, Vec3{pt.x, y, pt.z})) return 1;
  }
  return 0;
}

// A waypoint keeps the point as the final destination (the point the
// search was asked for, whatever goal the caller still had), and a
// follow-up search never runs with no depth left. The point is taken by
// value: callers pass the character's own final destination or goal, which
// the search rewrites.
Vec3 ChoosePathTraject(int row, Vec3 point, int via, int depth) {
  if (!ValidPersoRow(row)) return point;
  Perso& p = PersoTable[row];
  if (!p.pathAllowed) return point;
  // A path-bound character skips the straight line and stays on its path. For others a clear line
  // drops the path state.
  if (!p.pathBound && IsPointReachable(row, point)) {
    p.viaPath = 0;
    p.finalDestination = p.moveTarget;
    p.pathTraject = -1;
    p.pathActive = 0;
    p.lastReachedPoint = point;
    return point;
  }
  Candidate best;
  if (p.pathBound) {
    if (ValidTraject(p.pathTraject)) Consider(p, row, p.pathTraject, point, best);
  } else {
    for (int t = std::max(LevelTrajectOffset, 0); t < TrajectTotalCount && t < kTrajectRowCount; ++t) {
      const TrajectEntry& e = TrajectTable[t];
      if ((e.kind == kTrajectOpenPath || e.kind == kTrajectClosedPath) && e.HasFile() && SameZone(t, p.zoneCode))
        Consider(p, row, t, point, best);
    }
  }
  if (best.trajectory == -1) return p.moveTarget;
  Vec3 answer = best.entryPosition;
  if (!p.pathBound) {
    // When the winner is the path already followed, the entry from Consider is replaced by the
    // nearest point with a clear line, so the character carries on from where it is.
    if (best.trajectory == p.pathTraject)
      answer = PathPointNearCharacter(row, &p.pathPoint);
    else
      p.pathTraject = best.trajectory;
  }
  if (via) {
    p.viaPath = via;
    p.finalDestination = point;
  }
  // Must follow the block above, which settles both pathTraject and pathPoint.
  if (p.pathActive) p.pathDirection = PathDirection(p.pathTraject, p.pathPoint, p.pathExitPoint);
  // Depth 3 allows at most three searches in all, depth 1 just this one; a bound character gets no
  // follow-up.
  const int remaining = p.pathBound ? 0 : depth - 1;
  // via 0 keeps the nested search from storing this intermediate answer as the final destination.
  if (remaining > 0 && !IsPointReachable(row, answer)) answer = ChoosePathTraject(row, answer, 0, remaining);
  p.lastReachedPoint = answer;
  if (p.pathBound) p.finalDestination = answer;
  // The origin is what PathPointNearCharacter gives when it finds no point; the character's own
  // position then makes it stay where it is.
  if (answer.x == 0.0f && answer.y == 0.0f && answer.z == 0.0f) answer = p.position;
  return answer;
}
