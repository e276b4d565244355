// Debris flight: drag, integration, per-step turns, and the bounce off the
// first level face on the path.
#include "math/collision/debris_body.h"

#include "fx/fx_generator.h"
#include "math/collision/ray_query.h"
#include "math/quaternion.h"

#include <algorithm>
#include <cmath>

// Flies one debris piece step by step and bounces it off the level. The owner fills the body, sets
// its acceleration before each step and calls DebrisBodyStep, which adds drag, updates velocity,
// orientation and position in that order, and casts a ray along the move. A hit puts the piece
// back in front of the face, mirrors its velocity and spin axis, and may fire the impact listener.
// The cast goes through the shared WorldRayQuery, so the hit is read before anything else uses it.
void DebrisBodyInit(DebrisBody* body) {
  body->flags = 0;
  body->inverseMass = 1.0f;
  body->radius = 0.0f;
  body->drag = 0.0f;
  body->position = {0.0f, 0.0f, 0.0f};
  body->velocity = {0.0f, 0.0f, 0.0f};
  body->acceleration = {0.0f, 0.0f, 0.0f};
  body->orientation = {0.0f, 0.0f, 0.0f, 1.0f};
  body->spin = {0.0f, 0.0f, 0.0f, 1.0f};
  body->extraTurn = {0.0f, 0.0f, 0.0f, 1.0f};
  body->impactListener = nullptr;
  body->impactReported = 0;
}

// Leaves acceleration and extraTurn untouched, so a new body needs DebrisBodyInit first. It clears
// impactListener, so attach one afterwards. The mass must not be zero.
void DebrisBodySetup(DebrisBody* body, int flags, float mass, float radius, float px, float py,
                     float pz, float vx, float vy, float vz, float ox, float oy, float oz, float ow,
                     float sx, float sy, float sz, float sw, float drag) {
  body->flags = flags;
  body->inverseMass = 1.0f / mass;
  body->radius = radius;
  body->position = {px, py, pz};
  body->velocity = {vx, vy, vz};
  body->orientation = {ox, oy, oz, ow};
  body->spin = {sx, sy, sz, sw};
  body->drag = drag;
  body->impactListener = nullptr;
  body->impactReported = 0;
}

float QuatToAxisAngle(const Quaternion& q, Vec3* axisOut) {
  // A w a rounding step beyond +-1 would make acos NaN.
  const float half = std::acos(std::clamp(q.w, -1.0f, 1.0f));
  const float s = std::sin(half);
  *axisOut = {q.x, q.y, q.z};
  if (s != 0.0f) Vec3Div(axisOut, *axisOut, s);
  return 2.0f * half;
}

namespace {

// v - 2 (v.n) n
Vec3 Reflect(const Vec3& v, const Vec3& n) {
  Vec3 r;
  // n must have unit length. With v = (1, -2, 0) and n = (0, 1, 0) the dot product is -2, r
  // becomes (0, -4, 0) and the result is (1, 2, 0).
  Vec3Scale(&r, n, 2.0f * Vec3Dot(v, n));
  Vec3Sub(&r, v, r);
  return r;
}

// orientation = normalise(orientation x (dt x turn))
void ApplyTurn(Quaternion* orientation, const Quaternion& turn, float dt) {
  Quaternion scaled, product;
  // A positive dt scales the whole product and the normalising cancels it, so each step applies
  // the full turn whatever its length.
  Vec4Scale(&scaled, turn, dt);
  QuatMultiply(&product, *orientation, scaled);
  Vec4Normalized(orientation, product);
}

}  // namespace

int DebrisBodyStep(DebrisBody* body, float dt, float bounce, float spinFactor) {
  if (body->flags & kDebrisFrozen) return 0;
  Vec3 dragTerm;
  Vec3Scale(&dragTerm, body->velocity, -body->drag);
  Vec3ScaleAssign(&dragTerm, body->inverseMass);
  Vec3AddAssign(&body->acceleration, dragTerm);
  if (dt <= 0.0f) return 0;

  Vec3 dv;
  Vec3Scale(&dv, body->acceleration, dt);
  Vec3AddAssign(&body->velocity, dv);
  ApplyTurn(&body->orientation, body->extraTurn, dt);
  ApplyTurn(&body->orientation, body->spin, dt);

  Vec3 newPosition;
  Vec3Scale(&newPosition, body->velocity, dt);
  Vec3Add(&newPosition, body->position, newPosition);
  // A move of zero length has no direction, and the division by its length below would fail.
  if (Vec3Equal(newPosition, body->position)) return 0;
  if (!(body->flags & kDebrisCollide) || WorldRayQuery == nullptr) {
    // Pieces that ignore the level still fly.
    body->position = newPosition;
    return 0;
  }

  Vec3 dir;
  Vec3Sub(&dir, newPosition, body->position);
  Vec3Div(&dir, dir, std::sqrt(Vec3LengthSq(dir)));
  Vec3 end;
  Vec3Scale(&end, dir, body->radius);
  Vec3AddAssign(&end, newPosition);
  RayQuery* query = WorldRayQuery;
  const Vec3 start = body->position;
  if (!RayQueryCast(query, &start, &end)) {
    body->position = newPosition;
    // A clear cast rearms the listener; bounces in consecutive steps report only the first.
    body->impactReported = 0;
    return 0;
  }

  Vec3 n;
  RayQueryGetHitNormal(query, &n);
  const Vec3 w = query->worldPoint;
  Vec3 toEnd;
  Vec3Sub(&toEnd, end, w);
  Vec3 back;
  // Leaves the centre one radius before the hit point, measured along the path. Moving from 0 to
  // 10 with radius 2 gives end 12; a hit at 9 makes back 3 + 2 = 5 and the position 7.
  Vec3Scale(&back, dir, std::sqrt(Vec3LengthSq(toEnd)) + body->radius);
  Vec3Sub(&body->position, end, back);

  const Vec3 reflected = Reflect(body->velocity, n);
  Vec3Scale(&body->velocity, reflected, bounce);

  Vec3 axis;
  float angle = QuatToAxisAngle(body->spin, &axis);
  angle *= spinFactor;
  axis = Reflect(axis, n);
  // A spin without rotation yields a zero axis, which mirroring keeps at zero, so a fixed axis
  // stands in.
  if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) axis = {0.0f, 1.0f, 0.0f};
  body->spin = QuatFromAxisAngle(axis, angle);

  if (body->impactListener != nullptr && body->impactReported == 0) {
    FXSpawnInfo info;
    info.frameNode = RayQueryGetHitFrame(query);
    info.ownerModel = RayQueryGetHitMesh(query);
    info.polygonKey = query->hitFace;
    info.position = w;
    info.name = query->name;
    info.shotDirection = dir;
    info.normal = n;
    info.bounceDirection = Reflect(dir, n);
    body->impactListener->Generate(&info);
    body->impactReported = 1;
  }
  return 1;
}
