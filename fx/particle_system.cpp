// Particle systems, pools, the particle store and the particle list; see
// particle_system.h.
#include "fx/particle_system.h"

#include "fx/effect_definition_file.h"
#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "fx/pass_codes.h"
#include "math/collision/ray_query.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "render/textured_quad.h"
#include "view/projection/view_projection.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Head of the free-record chain, linked through Particle::next. The chain and the counters are
// globals shared by the pools of all systems and have no locking, so particles must be taken and
// given back on one thread.
Particle* FreeParticleRecords = nullptr;
int ParticleRecordsInUse = 0;
int FreeParticleRecordCount = 0;
uint32_t ListGeneration = 0;

void ReturnFreeRecordsToHeap() {
  while (FreeParticleRecords) {
    Particle* next = FreeParticleRecords->next;
    delete FreeParticleRecords;
    FreeParticleRecords = next;
  }
  FreeParticleRecordCount = 0;
}

// One phase of the stepping rule: the phase loses b; a phase that ends
// gives only the time it had left to what follows.
inline void SpendPhase(float& phase, float& b) {
  // With 0.1 s left in a phase and b at 0.25, the phase ends at 0 and b becomes 0.1, so what
  // follows runs for 0.1 s and the other 0.15 s is dropped.
  const float old = phase;
  phase -= b;
  if (phase < 0.0f) {
    phase = 0.0f;
    b = old;
  }
}

// Mirrors v in the plane with normal n, which must have unit length: v (1, -2, 0) on n (0, 1, 0)
// gives d = -4 and the result (1, 2, 0).
inline Vec3 Reflect(const Vec3& v, const Vec3& n) {
  const float d = 2.0f * (v.x * n.x + v.y * n.y + v.z * n.z);
  return Vec3{v.x - d * n.x, v.y - d * n.y, v.z - d * n.z};
}

}  // namespace

float Particle::Fade() const {
  // The phases are tested in the order they are lived, and a fading phase without a starting total
  // gives 0 instead of a division by zero. With 0.5 left of an appearing time of 2.0 the fade is
  // 0.75.
  if (appear > 0.0f) return appearTotal > 0.0f ? 1.0f - appear / appearTotal : 0.0f;
  if (stay > 0.0f) return 1.0f;
  if (disappear > 0.0f) return disappearTotal > 0.0f ? disappear / disappearTotal : 0.0f;
  return 0.0f;
}

// A recycled record keeps the values of its former particle, since just the link is reset, so
// whoever takes one must set each field it relies on.
Particle* TakeParticle() {
  Particle* p = FreeParticleRecords;
  if (p) {
    FreeParticleRecords = p->next;
    --FreeParticleRecordCount;
  } else {
    p = new Particle;
  }
  p->next = nullptr;
  ++ParticleRecordsInUse;
  return p;
}

void GiveParticle(Particle* particle) {
  if (!particle) return;
  particle->next = FreeParticleRecords;
  FreeParticleRecords = particle;
  ++FreeParticleRecordCount;
  // The last record to come back is deleted here along with the rest of the chain, so callers must
  // read a particle's next before giving it back.
  if (--ParticleRecordsInUse <= 0) {
    ParticleRecordsInUse = 0;
    ReturnFreeRecordsToHeap();
  }
}

int ParticlesInUse() { return ParticleRecordsInUse; }
int ParticlesFree() { return FreeParticleRecordCount; }

void StepParticle(Particle& p, float t) {
  float b = t;
  if (p.appear > 0.0f) SpendPhase(p.appear, b);
  if (p.stay > 0.0f && !(p.appear > 0.0f)) SpendPhase(p.stay, b);
  if (!(p.stay > 0.0f)) SpendPhase(p.disappear, b);
  // Velocity changes before position, so the move uses the new velocity: from rest, with an
  // acceleration of -1000 and b at 0.1, the velocity becomes -100 and the particle drops 10.
  p.velocity.x += p.acceleration.x * b;
  p.velocity.y += p.acceleration.y * b;
  p.velocity.z += p.acceleration.z * b;
  p.position.x += p.velocity.x * b;
  p.position.y += p.velocity.y * b;
  p.position.z += p.velocity.z * b;
  p.size += p.sizeSpeed * b;
  p.colour.x += p.colourSpeed.x * b;
  p.colour.y += p.colourSpeed.y * b;
  p.colour.z += p.colourSpeed.z * b;
  p.colour.w += p.colourSpeed.w * b;
  p.rotation += p.rotationSpeed * b;
}

// --- pools ---

ParticlePool::~ParticlePool() { ParticlePool::Clear(); }

void ParticlePool::Clear() {
  while (particles) {
    Particle* next = particles->next;
    GiveParticle(particles);
    particles = next;
  }
  particleCount = 0;
  // The cursor could still point at a record that was just given back, so it is cleared together
  // with the chain.
  previous = current = nullptr;
  HoldEffectMaterial(material, nullptr);
}

void ParticlePool::Init(Material* poolMaterial, int poolKey) {
  // Clearing first lets Init take a pool that still holds particles or a material. The link is
  // reset at the end, so a caller that pops the pool from a chain must read next beforehand, as
  // GetPool does.
  Clear();
  key = poolKey;
  gravity = Vec3{0.0f, -1000.0f, 0.0f};
  bounce = 0.5f;
  HoldEffectMaterial(material, poolMaterial);
  next = nullptr;
}

Particle* ParticlePool::NewParticle() {
  Particle* p = TakeParticle();
  p->next = particles;
  particles = p;
  ++particleCount;
  return p;
}

void ParticlePool::FreeCurrent() {
  Particle* p = current;
  if (!p) return;
  // In a chain A, B, C with the cursor on B, A gets linked to C, and Advance then moves to C while
  // previous stays on A, so C can be freed in its turn. The follower is read first because
  // GiveParticle overwrites the link.
  Particle* following = p->next;
  if (previous)
    previous->next = following;
  else
    particles = following;
  GiveParticle(p);
  --particleCount;
  current = nullptr;
  afterFreed = following;
  justFreed = true;
}

// --- systems ---

PartSys::PartSys(const std::string& systemName, const char* pass, uint32_t systemFlags)
    : name(systemName), flags(systemFlags), list(ParticulesFXList::Find()) {
  CopyPassCode(passCode, pass);
}

PartSys::~PartSys() {
  while (pools) {
    ParticlePool* nextPool = pools->next;
    delete pools;
    pools = nextPool;
  }
}

void PartSys::Reinit(const std::string& systemName, const char* pass, uint32_t systemFlags) {
  CopyPassCode(passCode, pass);
  CopyPassCode(secondCode, kNoPassCode);
  lastFrame = -1;
  hidden = 0;
  name = systemName;
  flags = systemFlags;
  pendingTime = 0.0f;
  life = 0.5f;
  lifeExtension = 0.0f;
  // The chain is dropped without being freed, so ReleasePools must have run before; RetireSystem
  // sees to that before ReuseSystem can find the system.
  pools = nullptr;
  poolCount = 0;
  next = nullptr;
  jitter = 0.0f;
  collisionStride = 1;
  wallHitGenerator = nullptr;
}

void PartSys::ReleasePools() {
  while (pools) {
    // The link is saved first because FreePool rewrites it to join the free chain. A pool of
    // another recycle kind, or of a system without a list, is deleted instead.
    ParticlePool* nextPool = pools->next;
    pools->next = nullptr;
    if (list && pools->RecycleKind() == 0)
      list->FreePool(pools);
    else
      delete pools;
    pools = nextPool;
  }
  poolCount = 0;
}

ParticlePool* PartSys::FindPool(const Material* poolMaterial, int poolKey) const {
  for (ParticlePool* pool = pools; pool; pool = pool->next)
    if (pool->material == poolMaterial && pool->key == poolKey) return pool;
  return nullptr;
}

void PartSys::AddPool(ParticlePool* pool) {
  pool->next = pools;
  pools = pool;
  ++poolCount;
  pool->gravity = gravity;
  // Covers just the particles the pool already holds. Those pushed into it later need their own
  // ExtendLife call, or the system may end before they do.
  for (const Particle* p = pool->particles; p; p = p->next) ExtendLife(p->TotalLife());
}

int PartSys::CountParticles() const {
  int n = 0;
  for (const ParticlePool* pool = pools; pool; pool = pool->next) n += pool->particleCount;
  return n;
}

void PartSys::ComputeBox() {
  // Inverted extremes let the first particle set both corners; with no particles they would stay
  // inverted, hence the zero box below.
  Vec3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  bool any = false;
  for (const ParticlePool* pool = pools; pool; pool = pool->next)
    for (const Particle* p = pool->particles; p; p = p->next) {
      any = true;
      lo.x = std::min(lo.x, p->position.x);
      lo.y = std::min(lo.y, p->position.y);
      lo.z = std::min(lo.z, p->position.z);
      hi.x = std::max(hi.x, p->position.x);
      hi.y = std::max(hi.y, p->position.y);
      hi.z = std::max(hi.z, p->position.z);
    }
  if (!any) lo = hi = Vec3{0.0f, 0.0f, 0.0f};
  boxMin = lo;
  boxMax = hi;
}

void PartSys::ApplyJitter() {
  for (ParticlePool* pool = pools; pool; pool = pool->next)
    for (Particle* p = pool->particles; p; p = p->next) {
      const float r1 = EffectRandom(), r2 = EffectRandom(), r3 = EffectRandom();
      // Heavier particles are pushed less: a jitter of 100 and a mass of 2 give a scale of 50, so
      // a random value of 0.9 adds 20. A mass of zero gets no jitter instead of a division by
      // zero.
      const float scale = p->mass != 0.0f ? jitter / p->mass : 0.0f;
      p->acceleration.x += (r2 - 0.5f) * scale;
      p->acceleration.y += (r1 - 0.5f) * scale;
      p->acceleration.z += (r3 - 0.5f) * scale;
    }
}

void PartSys::Simulate(float t) {
  // Acceleration is rebuilt from gravity at each step because ApplyJitter adds to it, and its
  // pushes would otherwise pile up. Forces must be in place before Integrate turns them into
  // motion.
  for (ParticlePool* pool = pools; pool; pool = pool->next)
    for (Particle* p = pool->particles; p; p = p->next) p->acceleration = pool->gravity;
  if (flags & kPartSysJitter) ApplyJitter();
  ExtraForces(t);
  Integrate(updateFrame, t);
}

void PartSys::PlayWallHit(const Vec3& from, const Vec3& to, const Vec3& normal) {
  if (!wallHitGenerator) return;
  // Reads what the latest cast left in WorldRayQuery, so this must be called after a hit and
  // before any other cast.
  RayQuery* query = WorldRayQuery;
  FXSpawnInfo info;
  info.ownerModel = RayQueryGetHitMesh(query);
  if (Frame* frame = RayQueryGetHitFrame(query)) info.frameNode = frame;
  info.polygonKey = query->hitFace;
  info.position = query->worldPoint;
  info.name = query->name;
  info.normal = normal;
  info.shotDirection = Vec3{to.x - from.x, to.y - from.y, to.z - from.z};
  info.bounceDirection = Reflect(info.shotDirection, normal);
  wallHitGenerator->Generate(&info);
}

void PartSys::IntegratePool(ParticlePool& pool, int32_t& visit, float t) {
  const bool collide = (flags & kPartSysCollide) != 0 && WorldRayQuery;
  const int stride = collisionStride > 0 ? collisionStride : 1;
  pool.Rewind();
  while (Particle* p = pool.Current()) {
    // The count runs on through the pools and starts at the frame number, so the tested particles
    // change from frame to frame. With a stride of 4, frame 10 casts for the third particle
    // visited (number 12) and frame 11 for the second.
    const int32_t thisVisit = visit++;
    // The disappearing time alone marks a particle as dead, so it must be positive from the start,
    // even while the particle appears. One that runs out during a step stays linked until the next
    // step, and DrawParticles skips it meanwhile.
    if (!(p->disappear > 0.0f)) {
      pool.FreeCurrent();
      pool.Advance();
      continue;
    }
    if (!collide || thisVisit % stride != 0) {
      StepParticle(*p, t);
      pool.Advance();
      continue;
    }
    // The cast covers the path of this step, so the start is kept before StepParticle overwrites
    // it.
    const Vec3 from = p->position;
    StepParticle(*p, t);
    const Vec3 to = p->position;
    if (RayQueryCast(WorldRayQuery, &from, &to)) {
      Vec3 n;
      RayQueryGetHitNormal(WorldRayQuery, &n);
      const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
      if (length > 0.0f) n = Vec3{n.x / length, n.y / length, n.z / length};
      if (flags & kPartSysDieOnHit) {
        // Marks the particle dead without touching the chain; the next integration frees it
        // through the test at the top of the loop.
        p->appear = p->stay = p->disappear = -1.0f;
      } else {
        const Vec3& hit = WorldRayQuery->worldPoint;
        // The particle restarts half a unit off the surface, along the normal. With a bounce of
        // 0.5, a velocity of (0, -200, 0) on a level floor becomes (0, 100, 0).
        p->position = Vec3{hit.x + 0.5f * n.x, hit.y + 0.5f * n.y, hit.z + 0.5f * n.z};
        const Vec3 v = Reflect(p->velocity, n);
        p->velocity = Vec3{v.x * pool.bounce, v.y * pool.bounce, v.z * pool.bounce};
      }
      PlayWallHit(from, to, n);
    }
    pool.Advance();
  }
}

void PartSys::Integrate(int32_t visitStart, float t) {
  int32_t visit = visitStart;
  for (ParticlePool* pool = pools; pool; pool = pool->next) IntegratePool(*pool, visit, t);
}

void PartSys::Update(int32_t frameNumber, float dt) {
  // Accumulating lets a hidden system catch up: after three skipped frames of 0.02 s the next
  // simulated one runs 0.08 s. Without the flag the skipped time is lost.
  if (flags & kPartSysAccumulateTime)
    pendingTime += dt;
  else
    pendingTime = dt;
  if (((flags & kPartSysInfinite) || life > 0.0f) && ((flags & kPartSysSimulateHidden) || hidden == 0)) {
    updateFrame = frameNumber;
    Simulate(pendingTime);
    ComputeBox();
  }
}

void PartSys::Draw(int32_t frameNumber, float dt, const char*) {
  // Recorded before the hidden test, so a hidden system that is asked to draw again is shown from
  // the next LifeCountdown on. Being outside the view does not make a system hidden.
  lastFrame = frameNumber;
  if (hidden) return;
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  if (view->TestBox(WorldFrame(), boxMin, boxMax) & kOutsideView) return;
  DrawParticles(frameNumber, dt);
}

namespace {

// The view's right and up axes in the world.
void ViewAxes(ViewProjection& view, Vec3* right, Vec3* up) {
  Quaternion q;
  FrameGetOrientation(&q, &view.viewFrame, WorldFrame());
  QuatRotateVec3(right, q, Vec3{1.0f, 0.0f, 0.0f});
  QuatRotateVec3(up, q, Vec3{0.0f, 1.0f, 0.0f});
}

}  // namespace

void DrawParticleSquare(const Particle& p, Material* material, const Vec3& right, const Vec3& up, float depthBias) {
  TexturedQuad quad;
  quad.material = material;
  const Vec3& c = p.position;
  // right and up are half edges, already rolled and scaled, and the corners run in the same order
  // as kUVs.
  const Vec3 corners[4] = {
      {c.x - right.x - up.x, c.y - right.y - up.y, c.z - right.z - up.z},
      {c.x + right.x - up.x, c.y + right.y - up.y, c.z + right.z - up.z},
      {c.x + right.x + up.x, c.y + right.y + up.y, c.z + right.z + up.z},
      {c.x - right.x + up.x, c.y - right.y + up.y, c.z - right.z + up.z},
  };
  static const Vec2 kUVs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  for (int k = 0; k < 4; ++k) {
    quad.vertices[k].worldPosition = corners[k];
    quad.vertices[k].uv0 = kUVs[k];
    quad.vertices[k].uv1 = kUVs[k];
  }
  quad.colour = Vec4{p.colour.x, p.colour.y, p.colour.z, p.colour.w * p.Fade()};
  quad.DrawFxPolygon(depthBias);
}

void PartSys::DrawParticles(int32_t, float) {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  UseViewForEffects(*view);
  Vec3 viewRight, viewUp;
  ViewAxes(*view, &viewRight, &viewUp);
  for (ParticlePool* pool = pools; pool; pool = pool->next)
    for (const Particle* p = pool->particles; p; p = p->next) {
      if (!(p->disappear > 0.0f)) continue;
      // The roll turns the square in the view plane.
      const float h = 0.5f * p->size;
      // For a size of 10, h is 5: without roll, right is 5 along the view's right, and after a
      // quarter turn it is 5 along the view's up.
      const float cr = std::cos(p->rotation) * h, sr = std::sin(p->rotation) * h;
      const Vec3 right{viewRight.x * cr + viewUp.x * sr, viewRight.y * cr + viewUp.y * sr,
                       viewRight.z * cr + viewUp.z * sr};
      const Vec3 up{viewUp.x * cr - viewRight.x * sr, viewUp.y * cr - viewRight.y * sr,
                    viewUp.z * cr - viewRight.z * sr};
      DrawParticleSquare(*p, pool->material, right, up, p->zOffset);
    }
}

void PartSys::LifeCountdown(int32_t frameNumber, float dt) {
  // The extension replaces a shorter life and is not added to it: a life of 0.5, an extension of
  // 2.0 and a dt of 0.1 leave 1.9.
  life = std::max(life, lifeExtension) - dt;
  lifeExtension = 0.0f;
  if ((flags & kPartSysInfinite) || life > 0.0f) {
    // This tests the hidden state of the previous countdown, so time gathered while hidden
    // survives until an Update has used it.
    if (hidden == 0) pendingTime = 0.0f;
    hidden = lastFrame != frameNumber ? 1 : 0;
  }
}

// --- the list ---

ParticulesFXList::~ParticulesFXList() {
  for (PartSys** chain : {&live, &retired})
    while (*chain) {
      PartSys* nextSystem = (*chain)->next;
      delete *chain;
      *chain = nextSystem;
    }
  for (ParticlePool** chain : {&freePools, &otherPools})
    while (*chain) {
      ParticlePool* nextPool = (*chain)->next;
      delete *chain;
      *chain = nextPool;
    }
  ++ListGeneration;
}

ParticulesFXList* ParticulesFXList::Find() {
  if (!FXListRegistryInstance) return nullptr;
  // The cast is unchecked, so the name must be registered for this class alone.
  return static_cast<ParticulesFXList*>(FXListRegistryInstance->FindList(kName));
}

uint32_t ParticulesFXList::Generation() { return ListGeneration; }

void ParticulesFXList::AddSystem(PartSys* system) {
  // The system must not be in a chain already, since its link is overwritten.
  system->list = this;
  system->next = live;
  live = system;
  ++liveCount;
}

PartSys* ParticulesFXList::ReuseSystem(const char* className, const std::string& systemName, const char* pass,
                                       uint32_t systemFlags) {
  for (PartSys** link = &retired; *link; link = &(*link)->next) {
    PartSys* system = *link;
    // Class names are compared because a retired object can serve again only as its own derived
    // type. The system returned is in no chain until AddSystem takes it.
    if (std::strcmp(system->GetClassName(), className) != 0) continue;
    *link = system->next;
    --retiredCount;
    system->next = nullptr;
    system->Reinit(systemName, pass, systemFlags);
    return system;
  }
  return nullptr;
}

// The caller must have unlinked the system from the live chain first, since its link is reused for
// the retired one.
void ParticulesFXList::RetireSystem(PartSys* system) {
  ++retiredCount;
  system->ReleasePools();
  system->next = retired;
  retired = system;
}

ParticlePool* ParticulesFXList::GetPool(Material* poolMaterial, int poolKey) {
  ParticlePool* pool = freePools;
  if (pool) {
    freePools = pool->next;
    --freePoolCount;
  } else {
    pool = new ParticlePool;
  }
  pool->Init(poolMaterial, poolKey);
  return pool;
}

void ParticulesFXList::FreePool(ParticlePool* pool) {
  ++freePoolCount;
  pool->Clear();
  pool->next = freePools;
  freePools = pool;
}

void ParticulesFXList::Update(int32_t frameNumber, float dt) {
  for (PartSys* s = live; s; s = s->next) s->Update(frameNumber, dt);
}

void ParticulesFXList::Draw(int32_t frameNumber, float dt, const char* pass) {
  for (PartSys* s = live; s; s = s->next)
    if (DrawnInPass(s->passCode, s->secondCode, pass)) s->Draw(frameNumber, dt, pass);
}

void ParticulesFXList::PurgeDead(int32_t frameNumber, float dt) {
  PartSys** link = &live;
  while (PartSys* s = *link) {
    s->LifeCountdown(frameNumber, dt);
    if ((s->flags & kPartSysInfinite) == 0 && !(s->life > 0.0f)) {
      *link = s->next;
      --liveCount;
      RetireSystem(s);
      // The link already leads to the successor, so it must not advance here or that system would
      // miss its countdown.
      continue;
    }
    link = &s->next;
  }
}
