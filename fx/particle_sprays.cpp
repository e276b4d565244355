// Particle sprays; see particle_sprays.h.
#include "fx/particle_sprays.h"

#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/particle_definitions.h"
#include "fx/particle_kinds.h"
#include "fx/particle_system.h"
#include "fx/wall_hit_table.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "resources/gen_file.h"
#include "weapons/shot_math.h"

#include <algorithm>

namespace {

// The most particle definitions that one spray can refer to.
constexpr int kSprayParticleDefs = 3;
// Every wall-hit entry of a bullet, whatever the surface.
constexpr int kAnySurfaceNumber = -1;
constexpr int kAnySurfaceKind = 1;

}  // namespace

ParticuleSprayGenManager::ParticuleSprayGenManager() {
  // Sprays name no textures of their own, so no folder is asked for; the particle definitions they
  // refer to bring theirs.
  ReadEffectDefinitions(*this, EffectFileLayout{"PartSpray.GEN", "PSPRAY", SectionWalk::kCounted, false}, nullptr,
                        [](FXGenerator& g, GenFile& file) {
                          auto& s = static_cast<ParticuleSprayGenerator&>(g);
                          std::vector<EffectReference> defs;
                          ReadEffectReferences(file, "Part", kSprayParticleDefs, false, ParticuleGenManager::kName,
                                               "Particule", s.name, &defs);
                          // Inserting at the front stores the references in reverse: A, B, C in
                          // the file become C, B, A. The cast relies on the references having been
                          // looked up in the particle definition manager named above.
                          for (const EffectReference& d : defs)
                            s.particleDefs.insert(s.particleDefs.begin(),
                                                  static_cast<ParticuleGenerator*>(d.generator));
                          s.gravity = ReadEffectVector(file, "Gravity", "X_:0.0_Y_:1000.0_Z_:0.0");
                          s.speed = ReadEffectRange(file, "Speed", 70.0f, 145.0f);
                          s.randomAcceleration = ReadEffectRange(file, "SpeedRandom", 0.0f, 0.0f);
                          s.distance = ReadEffectRange(file, "DistFromEmeter", 0.0f, 0.0f);
                          s.emissionTime = ReadEffectRange(file, "Treste", 0.0f, 0.0f);
                          s.fadeTime = ReadEffectRange(file, "Tdisappear", 0.0f, 0.0f);
                          // The rate is held between 0 and kMaxParticlesPerSecond, the same limit
                          // that caps a single step in ParticuleSprayEmitter::Update.
                          s.rate = ReadBoundedRange(file, "NbPartPerSec", 30.0f, 100.0f, 0.0f,
                                                    kMaxParticlesPerSecond);
                          s.systemType = file.GetInt("TypeParticuleSys", 0);
                          // The default of -1 means no wall collisions; GetOrCreatePartSys turns
                          // them on only for a value above zero.
                          s.collisionStride = file.GetInt("ColBackPrecision", -1);
                          s.wallHitEffect = file.GetInt("GenereFXWhenCol", 0);
                          s.sizeRatio = file.GetFloat("SizeRatio", 1.0f);
                          s.direction = ReadGenereDir(file);
                        });
}

// Frees the emitters waiting for reuse. Those still in use are not on this list.
ParticuleSprayGenManager::~ParticuleSprayGenManager() {
  while (freeEmitters) {
    ParticuleSprayEmitter* nextEmitter = static_cast<ParticuleSprayEmitter*>(freeEmitters->next);
    delete freeEmitters;
    freeEmitters = nextEmitter;
  }
}

FXGenerator* ParticuleSprayGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new ParticuleSprayGenerator(generatorName);
  generator->manager = this;
  return generator;
}

// Takes the most recently retired emitter or makes one. A reused emitter still carries values of
// its last run, so Start has to set every field that Update and Emit read.
ParticuleSprayEmitter* ParticuleSprayGenManager::GetEmitter() {
  ParticuleSprayEmitter* emitter = freeEmitters;
  if (!emitter) {
    emitter = new ParticuleSprayEmitter;
    // The owner is the manager registered under this name, with this object as the fallback when
    // there is no registry or no such entry.
    emitter->owner = GenManagerList ? GenManagerList->FindManager(kName) : this;
    if (!emitter->owner) emitter->owner = this;
    return emitter;
  }
  freeEmitters = static_cast<ParticuleSprayEmitter*>(emitter->next);
  emitter->next = nullptr;
  --freeCount;
  return emitter;
}

// Retires an emitter to the free list instead of deleting it. It must come here once per
// GetEmitter: a second time in a row would link it to itself.
void ParticuleSprayGenManager::DeleteItem(FXEmitter* item) {
  auto* emitter = static_cast<ParticuleSprayEmitter*>(item);
  // A system the spray got for itself loses its infinite flag, as no emitter will feed it any
  // more. A system handed in by the caller keeps its flags, because its lifetime is the caller's
  // affair.
  if (emitter->system && !emitter->systemGiven) emitter->system->flags &= ~kPartSysInfinite;
  emitter->system = nullptr;
  emitter->frameNode = nullptr;
  emitter->ownerModel = nullptr;
  emitter->next = freeEmitters;
  freeEmitters = emitter;
  ++freeCount;
}

// The system may be a reused one with the settings of another spray, so the jitter and collision
// flags are cleared explicitly when this spray doesn't want them.
PartSys* ParticuleSprayGenerator::GetOrCreatePartSys(const char* pass) {
  ParticulesFXList* list = ParticulesFXList::Find();
  if (!list) return nullptr;
  PartSys* system = ReuseOrMakePartSys(systemType, pass);
  if (!system) return nullptr;
  SetStreakRatio(system, systemType, sizeRatio);
  system->gravity = gravity;
  // Drawn once per system: all its particles share the one jitter strength.
  const float x = randomAcceleration.Draw();
  if (x > 0.0f) {
    system->flags |= kPartSysJitter;
    system->jitter = x;
  } else {
    system->flags &= ~kPartSysJitter;
  }
  if (collisionStride > 0) {
    system->flags |= kPartSysCollide;
    system->collisionStride = collisionStride;
  } else {
    system->flags &= ~kPartSysCollide;
    system->collisionStride = 1;
  }
  if (wallHitEffect) {
    auto* walls = GenManagerList ? static_cast<BulletHitWallGenManager*>(
                                       GenManagerList->FindManager(BulletHitWallGenManager::kName))
                                 : nullptr;
    if (walls) system->wallHitGenerator = walls->GetOrCreate(system->GetBulletType(), kAnySurfaceNumber, kAnySurfaceKind);
  }
  // Added last, when the settings are complete.
  list->AddSystem(system);
  return system;
}

// Draws the spray's times and rate, finds its system, and stores the start point and direction
// relative to the node so that Emit can follow the node as it moves.
ParticuleSprayEmitter* ParticuleSprayGenerator::Start(FXSpawnInfo* info, PartSys* given) {
  if (!info || !manager || !GenManagerList) return nullptr;
  // The lists are checked only when the spray has to get its own system.
  if (!given && !EffectListsReady("ParticuleSprayGenerator")) return nullptr;
  const Vec3 dir = shot::Unit(info->Direction(direction));
  const float r1 = EffectRandom(), r2 = EffectRandom(), r3 = EffectRandom();
  const float emitRate = rate.min + r1 * rate.range;
  const float fade = fadeTime.min + r2 * fadeTime.range;
  const float emission = emissionTime.min + r3 * emissionTime.range;
  PartSys* system = given ? given : GetOrCreatePartSys(info->passCode.c_str());
  // Tested before GetEmitter, so that a failure leaves no emitter taken from the free list.
  if (!system) return nullptr;
  ParticuleSprayEmitter* e = manager->GetEmitter();
  e->flags = 0;
  // Life spans both phases: 2 seconds of emission and 1 of fading give 3.
  e->life = emission + fade;
  e->lastFrame = -1;
  CopyPassCode(e->passCode, info->passCode.c_str());
  Frame* node = info->frameNode ? info->frameNode : WorldFrame();
  Quaternion q;
  FrameGetOrientation(&q, node, WorldFrame());
  Vec3 origin;
  GetWorldPosition(&origin, node);
  const float scale = FrameGetScale(node, WorldFrame());
  Vec3 local;
  // Takes the world position into the node's space: subtract the origin, undo the rotation, divide
  // by the scale. For an unturned node at x = 10 with scale 2, a start at x = 14 is stored as 2,
  // and Emit gets back 2 * 2 + 10 = 14.
  QuatRotateVec3Inverse(&local, q, Vec3{info->position.x - origin.x, info->position.y - origin.y,
                                        info->position.z - origin.z});
  // A node scaled to zero would divide by zero; its offset is kept unscaled.
  const float inverse = scale != 0.0f ? 1.0f / scale : 1.0f;
  e->localPosition = Vec3{local.x * inverse, local.y * inverse, local.z * inverse};
  QuatRotateVec3Inverse(&e->localDirection, q, dir);
  e->frameNode = node;
  e->ownerModel = nullptr;
  e->emissionLeft = emission;
  e->fadeLeft = e->fadeTotal = fade;
  e->rate = emitRate;
  e->carry = 0.0f;
  e->generator = this;
  // DeleteItem reads this to decide whether the system may be told to end.
  e->systemGiven = given ? 1 : 0;
  e->system = system;
  GenManagerList->AddEmitter(e);
  e->ownerModel = info->ownerModel;
  return e;
}

void ParticuleSprayGenerator::Generate(FXSpawnInfo* info) { Start(info, nullptr); }

// Without the test, a null system would make Start get one of its own.
void ParticuleSprayGenerator::EmitInto(FXSpawnInfo* info, PartSys* system) {
  if (system) Start(info, system);
}

ParticuleSprayEmitter* ParticuleSprayGenerator::StartEmitter(FXSpawnInfo* info) { return Start(info, nullptr); }

// Can shorten a life but not lengthen it: 3 seconds left become 1 when asked for 1, and stay 3
// when asked for 5. The infinite flag goes in both cases.
void ParticuleSprayEmitter::SetLife(float seconds) {
  flags &= ~kEmitterInfiniteLife;
  if (life > seconds) life = fadeLeft = fadeTotal = seconds;
}

// With both times and the carry at zero, a finite emitter has nothing more to emit. The node
// pointer must go too, since the node is about to be freed and Emit would read it.
void ParticuleSprayEmitter::LetGoOfModel() {
  FXEmitter::LetGoOfModel();
  emissionLeft = fadeLeft = 0.0f;
  carry = 0.0f;
  frameNode = nullptr;
  ownerModel = nullptr;
}

void ParticuleSprayEmitter::Update(int32_t frameNumber, float dt, const char* pass) {
  if (!BeginUpdate(frameNumber, pass)) return;
  const bool infinite = (flags & kEmitterInfiniteLife) != 0;
  if (!infinite) {
    life -= dt;
    // Life is negative here by the overshoot, so adding it trims the step to the time that was
    // left: 0.1 seconds of life and a step of 0.25 leave a step of 0.1.
    if (life < 0.0f) dt += life;
  }
  float e = 0.0f;
  if (emissionLeft > 0.0f || infinite) {
    emissionLeft -= dt;
    // The carry keeps fractions from being lost at short steps: at 30 per second, a step of 0.05
    // is worth 1.5, so one particle is emitted and 0.5 is added to the next step.
    e = dt * rate + carry;
  } else if (fadeLeft > 0.0f) {
    fadeLeft -= dt;
    // The rate falls in a straight line with the fade time left: with 0.5 of 1 second left it is
    // half.
    e = (fadeTotal > 0.0f ? dt * rate * (fadeLeft / fadeTotal) : 0.0f) + carry;
  }
  // At most a second of particles in one step, whatever the step's length.
  const int n = TakeWholeCount(e, int(kMaxParticlesPerSecond));
  carry = e;
  if (n >= 1) Emit(n);
}

// Rebuilds the world position and direction from the node's present placing, then shares the
// particles out among the spray's definitions.
void ParticuleSprayEmitter::Emit(int n) {
  if (!generator || !system || generator->particleDefs.empty()) return;
  Frame* node = frameNode ? frameNode : WorldFrame();
  Quaternion q;
  FrameGetOrientation(&q, node, WorldFrame());
  Vec3 origin;
  GetWorldPosition(&origin, node);
  const float scale = FrameGetScale(node, WorldFrame());
  Vec3 p, d;
  QuatRotateVec3(&p, q, Vec3{localPosition.x * scale, localPosition.y * scale, localPosition.z * scale});
  p = Vec3{p.x + origin.x, p.y + origin.y, p.z + origin.z};
  QuatRotateVec3(&d, q, localDirection);
  // One draw per call, so all particles of this step start from the same point before their own
  // position spread.
  const float away = generator->distance.Draw();
  Frame place;
  FrameSetPosition(&place, WorldFrame(), Vec3{p.x + d.x * away, p.y + d.y * away, p.z + d.z * away});
  // Spawn shoots along the frame's +z axis, so the frame is turned to look along the spray's
  // direction. Up is -y here, which agrees with the default gravity of +1000 on y.
  FrameSetOrientation(&place, WorldFrame(), QuatFromLookAt(d, Vec3{0.0f, -1.0f, 0.0f}));
  const std::vector<ParticuleGenerator*>& defs = generator->particleDefs;
  const int defCount = int(defs.size());
  const int k = platform::Rand() % defCount;
  // Shares are rounded down but are at least one: 7 particles over 2 definitions ask for 3 each,
  // while 1 particle over 3 definitions goes to the randomly chosen first one.
  const int perDef = std::max(1, n / defCount);
  int requested = 0;
  // Counts what was asked for, not what was spawned, so a definition without textures uses up its
  // share and the others don't make up for it.
  for (int i = 0; i < defCount && requested < n; ++i, requested += perDef)
    defs[size_t((k + i) % defCount)]->Spawn(system, &place, generator->speed.min, generator->speed.range, perDef);
}
