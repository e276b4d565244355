// The particle system kinds; see particle_kinds.h.
#include "fx/particle_kinds.h"

#include "math/frame.h"
#include "math/quaternion.h"
#include "render/textured_quad.h"
#include "view/projection/view_projection.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "weapons/def_lists.h"

#include <cmath>

namespace {

// The "TypeParticuleSys" numbers.
constexpr int kTypeWater = 2;
// A number outside 2 to 7, such as the 0 a spray gets when its file names no type, falls to the
// default branches below and means blood.
constexpr int kTypeRain = 3;
constexpr int kTypeSmoke = 4;
constexpr int kTypeSparkle = 5;
constexpr int kTypeFire = 6;
constexpr int kTypeBloodRain = 7;

constexpr uint32_t kDyingNewFlags = kPartSysInfinite | kPartSysDieOnHit;  // 0x21
constexpr uint32_t kBouncingNewFlags = kPartSysInfinite;                  // 0x01

Vec3 Orient(const Quaternion& q, const Vec3& v) {
  Vec3 out;
  QuatRotateVec3(&out, q, v);
  return out;
}

// The rotation of the view's frame in world space; turning the unit axes by it gives the view's
// right, up and depth directions.
Quaternion ViewOrientation(ViewProjection& view) {
  Quaternion q;
  FrameGetOrientation(&q, &view.viewFrame, WorldFrame());
  return q;
}

}  // namespace

// Before the bullet list exists this gives the same -1 as an unknown word.
int BulletTypeOfWord(const char* word) { return BulletDefList ? FindDefNumberByName(BulletDefList, word) : -1; }

// These are the same constants the classes return from GetClassName, so a retired system is looked
// up by the name it reports itself.
const char* PartSysClassOfType(int type) {
  switch (type) {
    case kTypeWater: return WaterPartSys::kClassName;
    case kTypeRain: return RainPartSys::kClassName;
    case kTypeSmoke: return SmokePartSys::kClassName;
    case kTypeSparkle: return SparklePartSys::kClassName;
    case kTypeFire: return FirePartSys::kClassName;
    case kTypeBloodRain: return BloodRainPartSys::kClassName;
    default: return BloodPartSys::kClassName;
  }
}

// A new system gets its kind's flags, while a reused one gets kReusedSystemFlags through the list.
// Either way the caller still has to set it up and add it to the list.
PartSys* ReuseOrMakePartSys(int type, const char* pass) {
  ParticulesFXList* list = ParticulesFXList::Find();
  if (!list) return nullptr;
  if (PartSys* reused = list->ReuseSystem(PartSysClassOfType(type), "", pass, kReusedSystemFlags)) return reused;
  switch (type) {
    case kTypeWater: return new WaterPartSys("", pass, kDyingNewFlags);
    case kTypeRain: return new RainPartSys("", pass, kDyingNewFlags);
    case kTypeSmoke: return new SmokePartSys("", pass, kBouncingNewFlags);
    case kTypeSparkle: return new SparklePartSys("", pass, kBouncingNewFlags);
    case kTypeFire: return new FirePartSys("", pass, kBouncingNewFlags);
    case kTypeBloodRain: return new BloodRainPartSys("", pass, kDyingNewFlags);
    default: return new BloodPartSys("", pass, kDyingNewFlags);
  }
}

// The cast holds only if `type` is the number the system was made with, since the class of the
// object itself is not tested.
void SetStreakRatio(PartSys* system, int type, float ratio) {
  if (system && (type == kTypeRain || type == kTypeBloodRain)) static_cast<StreakPartSys*>(system)->streakRatio = ratio;
}

// Builds each quad from the particle's velocity and the view's depth axis instead of the view's
// right and up axes.
void StreakPartSys::DrawParticles(int32_t, float) {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  UseViewForEffects(*view);
  const Vec3 eye = Orient(ViewOrientation(*view), Vec3{0.0f, 0.0f, 1.0f});
  for (ParticlePool* pool = pools; pool; pool = pool->next)
    for (const Particle* p = pool->particles; p; p = p->next) {
      // A particle whose fade time has run out can still be in its pool, so drawing has to skip
      // it.
      if (!(p->disappear > 0.0f)) continue;
      Vec3 v = p->velocity;
      const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      // A particle at rest has no direction; the zero vector avoids a division by zero and shrinks
      // its quad to a point.
      v = speed > 0.0f ? Vec3{v.x / speed, v.y / speed, v.z / speed} : Vec3{0.0f, 0.0f, 0.0f};
      // Not normalised: a streak seen along its motion is thin.
      Vec3 side;
      // The cross product's length is the sine of the angle between motion and view: full width at
      // 90 degrees, half at 30.
      Vec3Cross(&side, v, eye);
      side = Vec3{side.x * p->size, side.y * p->size, side.z * p->size};
      // Both vectors are half extents. With size 2 and ratio 20, a streak seen from the side
      // reaches 2 to each side and 40 each way along its motion, so it is 4 wide and 80 long.
      const float length = p->size * streakRatio;
      const Vec3 along{v.x * length, v.y * length, v.z * length};
      // The base square's corners are position -/+ right -/+ up: with
      // right = side and up = -along they come out as the streak's.
      DrawParticleSquare(*p, pool->material, side, Vec3{-along.x, -along.y, -along.z}, 0.0f);
    }
}

SparklePartSys::~SparklePartSys() {
  while (trails) {
    // The next pointer must be read before the delete, as it lives inside the pool.
    ParticlePool* nextPool = trails->next;
    delete trails;
    trails = nextPool;
  }
}

void SparklePartSys::Reinit(const std::string& systemName, const char* pass, uint32_t systemFlags) {
  PartSys::Reinit(systemName, pass, systemFlags);
  trailLife = 0.1f;
  for (ParticlePool* pool = trails; pool; pool = pool->next)
    for (pool->Rewind(); pool->Current(); pool->Advance()) pool->FreeCurrent();
}

int SparklePartSys::CountTrailParticles() const {
  int n = 0;
  for (const ParticlePool* pool = trails; pool; pool = pool->next) n += pool->particleCount;
  return n;
}

// The copies are dropped before the base class moves anything, so each one marks where its sparkle
// was at the start of the step. A step of zero time drops none, or a halted effect would pile up
// copies in one spot.
void SparklePartSys::Simulate(float t) {
  if (t > 0.0f) {
    for (ParticlePool* pool = pools; pool; pool = pool->next) {
      // Trails mirror the live pools by material and key, so a copy is drawn with the same
      // material as its source.
      ParticlePool* trail = trails;
      while (trail && (trail->material != pool->material || trail->key != pool->key)) trail = trail->next;
      if (!trail) {
        trail = list ? list->GetPool(pool->material, pool->key) : nullptr;
        if (!trail) {
          trail = new ParticlePool;
          trail->Init(pool->material, pool->key);
        }
        // The new pool goes to the head of the system's own trail list, which the destructor
        // frees.
        trail->next = trails;
        trails = trail;
        ++trailPoolCount;
      }
      for (const Particle* source = pool->particles; source; source = source->next) {
        Particle* copy = trail->NewParticle();
        copy->zOffset = source->zOffset;
        copy->mass = source->mass;
        copy->position = source->position;
        copy->colour = source->colour;
        copy->size = source->size;
        copy->appear = copy->appearTotal = 0.0f;
        copy->stay = 0.0f;
        copy->disappearTotal = trailLife;
        // The copy skips the appear and stay phases and starts part way through its fade: with a
        // trailLife of 0.1, a source at Fade 0.5 gives 0.05 seconds left out of 0.1. The total
        // stays at the full trailLife so that the ratio matches the source.
        copy->disappear = trailLife * source->Fade();
        copy->velocity = copy->acceleration = Vec3{0.0f, 0.0f, 0.0f};
        copy->colourSpeed = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
        copy->sizeSpeed = 0.0f;
      }
    }
  }
  PartSys::Simulate(t);
}

// The base class steps only its own pools, so the trails are aged here, without the visit start
// that the base class takes.
void SparklePartSys::Integrate(int32_t visitStart, float t) {
  PartSys::Integrate(visitStart, t);
  for (ParticlePool* pool = trails; pool; pool = pool->next) {
    pool->Rewind();
    while (Particle* p = pool->Current()) {
      // A copy that runs out during this step stays in the pool until the next one frees it;
      // DrawParticles skips it meanwhile.
      if (p->disappear > 0.0f)
        StepParticle(*p, t);
      else
        pool->FreeCurrent();
      pool->Advance();
    }
  }
}

void SparklePartSys::DrawParticles(int32_t frameNumber, float dt) {
  PartSys::DrawParticles(frameNumber, dt);
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  const Quaternion q = ViewOrientation(*view);
  for (ParticlePool* pool = trails; pool; pool = pool->next)
    for (const Particle* p = pool->particles; p; p = p->next) {
      if (!(p->disappear > 0.0f)) continue;
      // Half the size each way from the centre makes a square whose side is the particle's size.
      const Vec3 right = Orient(q, Vec3{0.5f * p->size, 0.0f, 0.0f});
      const Vec3 up = Orient(q, Vec3{0.0f, 0.5f * p->size, 0.0f});
      DrawParticleSquare(*p, pool->material, right, up, p->zOffset);
    }
}
