// Particle systems: one object per running particle effect (a spray, a
// rain, the dust of a dissolving body). A system keeps one pool of
// particles per texture, simulates them (gravity, random jitter, optional
// collision with the level), counts its own life down and draws each live
// particle as a rolled camera-facing square. Systems live in the
// "Particules FX" list, which also keeps retired systems and empty pools
// for reuse; particle records come from one store shared by every pool, so
// nothing is allocated once a game has warmed up.
#pragma once

#include "fx/fx_framework.h"
#include "fx/pass_codes.h"
#include "math/vec.h"

#include <cstdint>
#include <string>

class FXGenerator;
class ParticulesFXList;
struct Material;

struct Particle {
  float zOffset = 0.0f;  // depth bias of its square
  float mass = 1.0f;
  Vec3 velocity{0.0f, 0.0f, 0.0f};
  Vec3 position{0.0f, 0.0f, 0.0f};  // world space
  Vec3 acceleration{0.0f, 0.0f, 0.0f};
  Vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  Vec4 colourSpeed{0.0f, 0.0f, 0.0f, 0.0f};  // per second
  float size = 10.0f;
  float sizeSpeed = 0.0f;
  float rotation = 0.0f;  // roll, radians
  float rotationSpeed = 0.0f;
  // The three life phases: seconds left, and the starting values of the
  // fading ones.
  float appear = 0.0f, appearTotal = 0.0f, stay = 0.0f, disappear = 0.0f, disappearTotal = 0.0f;
  Particle* next = nullptr;

  // 1 - appear/appearTotal while appearing, 1 while staying, then
  // disappear/disappearTotal, 0 after.
  float Fade() const;
  float TotalLife() const { return appear + stay + disappear; }
};

// The store of particle records: a record is taken from its free list (or
// made) and given back to it; when the last record in use comes back the
// whole free list goes back to the heap.
Particle* TakeParticle();
void GiveParticle(Particle* particle);
int ParticlesInUse();
int ParticlesFree();

// Steps one particle by t through its phases (each phase that ends hands
// only the time it had left to the next) and moves it by the time used.
void StepParticle(Particle& p, float t);

// One texture's particles inside one system.
class ParticlePool {
 public:
  ParticlePool() = default;
  // Its particles go back to the store and its material reference is
  // dropped.
  virtual ~ParticlePool();
  ParticlePool(const ParticlePool&) = delete;
  ParticlePool& operator=(const ParticlePool&) = delete;

  // Every particle back to the store; the material reference dropped.
  virtual void Clear();
  virtual ParticlePool* GetObject() { return this; }
  // Where a spent pool goes: 0, the list's free-pool chain.
  virtual int RecycleKind() const { return 0; }

  // Ready for (material, key): one reference on the material, the default
  // gravity and bounce, no particles.
  void Init(Material* poolMaterial, int poolKey);
  // A record pushed at the head.
  Particle* NewParticle();

  // The iteration cursor.
  void Rewind() {
    previous = nullptr;
    current = particles;
    justFreed = false;
  }
  Particle* Current() const { return current; }
  void Advance() {
    if (justFreed) {
      current = afterFreed;
      justFreed = false;
      return;
    }
    previous = current;
    current = current ? current->next : nullptr;
  }
  // Unlinks the particle under the cursor and gives it back; the next
  // Advance lands on the one that followed it.
  void FreeCurrent();

  int particleCount = 0;
  int key = 0;
  Material* material = nullptr;  // one cache reference held
  Vec3 gravity{0.0f, -1000.0f, 0.0f};
  float bounce = 0.5f;
  ParticlePool* next = nullptr;
  Particle* particles = nullptr;
  Particle* previous = nullptr;
  Particle* current = nullptr;

 private:
  Particle* afterFreed = nullptr;  // where Advance goes after FreeCurrent
  bool justFreed = false;
};

// PartSys::flags.
inline constexpr uint32_t kPartSysInfinite = 0x1;
inline constexpr uint32_t kPartSysAccumulateTime = 0x2;  // pendingTime adds up over frames
inline constexpr uint32_t kPartSysSimulateHidden = 0x4;
inline constexpr uint32_t kPartSysJitter = 0x8;
inline constexpr uint32_t kPartSysCollide = 0x10;
inline constexpr uint32_t kPartSysDieOnHit = 0x20;

class PartSys {
 public:
  // Finds the "Particules FX" list of the level for its pools.
  PartSys(const std::string& systemName, const char* pass, uint32_t systemFlags);
  // Deletes its pools (their particles go back to the store).
  virtual ~PartSys();
  PartSys(const PartSys&) = delete;
  PartSys& operator=(const PartSys&) = delete;

  virtual void Nop() {}
  virtual void ApplyJitter();
  virtual void ExtraForces(float) {}
  virtual void Integrate(int32_t visitStart, float t);
  virtual void Simulate(float t);
  virtual void DrawParticles(int32_t frameNumber, float dt);
  // Ready for reuse: everything but the gravity and the box back to a new
  // system's state, no pools.
  virtual void Reinit(const std::string& systemName, const char* pass, uint32_t systemFlags);
  // Every pool back to the list.
  virtual void ReleasePools();
  virtual const char* GetClassName() const = 0;
  virtual PartSys* GetObject() = 0;
  // The number of the kind's bullet word in BulletDefList, -1 when absent.
  virtual int GetBulletType() const = 0;
  virtual void Update(int32_t frameNumber, float dt);
  virtual void Draw(int32_t frameNumber, float dt, const char* pass);
  virtual void LifeCountdown(int32_t frameNumber, float dt);

  ParticlePool* FindPool(const Material* poolMaterial, int poolKey) const;
  // Pushes the pool at the head with the system's gravity; the life grows
  // to its longest particle.
  void AddPool(ParticlePool* pool);
  int CountParticles() const;
  // The pool's particle's total life may extend the system's.
  void ExtendLife(float total) {
    if (total > lifeExtension) lifeExtension = total;
  }
  // The minimum and maximum of every particle position, zeros without any.
  void ComputeBox();

  char passCode[3] = {'X', 'X', 0};
  char secondCode[3] = {' ', ' ', 0};
  int32_t lastFrame = -1;
  int hidden = 0;
  std::string name;
  uint32_t flags = 0;
  float pendingTime = 0.0f;
  float life = 0.5f;
  float lifeExtension = 0.0f;
  int poolCount = 0;
  ParticlePool* pools = nullptr;
  ParticulesFXList* list = nullptr;
  Vec3 boxMin{0.0f, 0.0f, 0.0f}, boxMax{0.0f, 0.0f, 0.0f};
  Vec3 gravity{0.0f, -1000.0f, 0.0f};
  float jitter = 0.0f;
  int collisionStride = 1;
  FXGenerator* wallHitGenerator = nullptr;
  PartSys* next = nullptr;
  // The frame number of the running Update: where the collision visits
  // start counting.
  int32_t updateFrame = 0;

 protected:
  // Integrates one pool (the collision rule of the flags applied).
  void IntegratePool(ParticlePool& pool, int32_t& visit, float t);
  // Plays the wall-hit effect of a particle that hit the level between
  // `from` and `to`.
  void PlayWallHit(const Vec3& from, const Vec3& to, const Vec3& normal);
};

// Queues one particle square: corners position -/+ right -/+ up, the
// particle's colour with its fade on the alpha.
void DrawParticleSquare(const Particle& p, Material* material, const Vec3& right, const Vec3& up, float depthBias);

class ParticulesFXList : public FXList {
 public:
  static constexpr const char* kName = "Particules FX";
  ParticulesFXList() = default;
  // Deletes the live and retired systems, then the free pools.
  ~ParticulesFXList() override;
  const char* GetName() const override { return kName; }
  FXList* GetObject() override { return this; }
  void DetachNode(Frame*, float) override {}
  void DetachModel(CompiledMesh*, float) override {}
  void MarkPassFrame(int32_t, float, const char*) override {}
  void Update(int32_t frameNumber, float dt) override;
  void Draw(int32_t frameNumber, float dt, const char* pass) override;
  // Counts every system's life down and retires the dead.
  void PurgeDead(int32_t frameNumber, float dt) override;

  void AddSystem(PartSys* system);
  // The first retired system of that class, reinitialised; null when none.
  PartSys* ReuseSystem(const char* className, const std::string& systemName, const char* pass, uint32_t systemFlags);
  void RetireSystem(PartSys* system);
  // A free pool (or a new one) ready for (material, key).
  ParticlePool* GetPool(Material* poolMaterial, int poolKey);
  void FreePool(ParticlePool* pool);
  // The level's list, null between levels.
  static ParticulesFXList* Find();
  // Goes up each time a list is destroyed: a holder of one of its systems
  // that saw another number knows the system is gone.
  static uint32_t Generation();

  int liveCount = 0;
  PartSys* live = nullptr;
  int retiredCount = 0;
  PartSys* retired = nullptr;
  int freePoolCount = 0;
  ParticlePool* freePools = nullptr;
  int otherPoolCount = 0;  // the pools of another recycle kind (none here)
  ParticlePool* otherPools = nullptr;
};
