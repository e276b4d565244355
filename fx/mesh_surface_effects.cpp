// Mesh surface effects; see mesh_surface_effects.h.
#include "fx/mesh_surface_effects.h"

#include "fx/eclair_effects.h"
#include "fx/fx_managers.h"
#include "fx/fx_replay_list.h"
#include "fx/gen_manager_list.h"
#include "fx/pass_codes.h"
#include "fx/particle_sprays.h"
#include "fx/particle_system.h"
#include "math/frame.h"
#include "platform/random.h"
#include "resources/gen_file.h"
#include "resources/level/object_queries.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"
#include "weapons/shot_math.h"

#include <algorithm>

namespace {

// Starts effects at random points on the faces of a mesh, at a rate that follows an emitter's life
// and fades. MeshFXGenerator::Generate picks a plain emitter, which places the mesh by one frame,
// or an any-pass emitter, which works on the skinned vertices of an object. Update turns time into
// a count, a face selection shares that count between faces, and GenerateOnFace fills one reused
// spawn record and passes it to the referenced generators. Emitters return to two pools, one per
// type, and must be released first so that they hold no particle system, replay record or model.
constexpr const char* kMeshFXFile = "DATAS/GENs/SFX/MeshFX.GEN";
// Bolts of the any-pass kind end at a vertex up to this many after the
// face's third one, and bulge out along the face normal by up to this.
constexpr int kBoltVertexSpread = 15;
constexpr float kBoltBulge = 15.0f;

Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scale(const Vec3& a, float s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A point of the triangle, denser towards its first corner.
Vec3 FacePoint(const Vec3& c0, const Vec3& c1, const Vec3& c2) {
  // The point is c0 + r1 (c1 - c0) + r1 r2 (c2 - c1). Scaling the second step by r1 as well keeps
  // the point inside the triangle: r1 = 0.5 and r2 = 0.5 weigh the corners 0.5, 0.25 and 0.25.
  const float r1 = EffectRandom();
  const float r2 = EffectRandom();
  return Add(Add(c0, Scale(Sub(c1, c0), r1)), Scale(Sub(c2, c1), r1 * r2));
}

void RemoveRecord(int32_t* replayId) {
  // An id of -1 means no record. It is set back to -1 afterwards, so Stop followed by Release
  // removes the record once.
  if (*replayId != -1 && FxReplayListInstance) FxReplayListInstance->RemoveById(*replayId);
  *replayId = -1;
}

template <typename Emitter>
void PushPooled(Emitter** head, int* count, Emitter* e) {
  // The chain uses the emitter's own next field, so a pooled emitter must not be linked anywhere
  // else through it.
  e->next = *head;
  *head = e;
  ++*count;
}

// A pooled emitter of the kind, or a new one.
template <typename Emitter>
Emitter* TakePooled(Emitter** head, int* count) {
  Emitter* e = *head;
  if (e) {
    *head = static_cast<Emitter*>(e->next);
    --*count;
  } else {
    e = new Emitter;
  }
  e->next = nullptr;
  // Setup only adds the infinite bit and does not clear it, so a recycled emitter would stay
  // endless without this reset.
  e->flags = 0;
  return e;
}

template <typename Emitter>
void DeletePooled(Emitter* head) {
  while (head) {
    // The next link is read before the delete, as it is stored in the emitter itself.
    auto* next = static_cast<Emitter*>(head->next);
    delete head;
    head = next;
  }
}

template <typename T>
void PushFront(std::vector<T*>& list, T* item) {
  // Inserting at the front leaves a list in the reverse of the order in which its items were
  // added.
  list.insert(list.begin(), item);
}

}  // namespace

// --- definitions -----------------------------------------------------------

MeshFXGenManager::MeshFXGenManager() {
  ReadEffectDefinitions(
      *this, EffectFileLayout{"MeshFX.GEN", "MESHFX", SectionWalk::kConsecutive, true}, nullptr,
      [](FXGenerator& g, GenFile& file) {
        auto& m = static_cast<MeshFXGenerator&>(g);
        // The definition's rate is held between 0 and kMaxEffectStartsPerSecond here, before
        // DrawRate applies the caller's factor.
        m.effectsPerSecond = ReadBoundedRange(file, "NbGenEffect", 50.0f, 100.0f, 0.0f, kMaxEffectStartsPerSecond);
        m.onlyWithDirection = file.GetInt("GenerOnlyWithDir", 0);
        m.generateDirection = shot::Unit(ReadEffectVector(file, "GenerDir", "X_:0.0_Y_:1.0_Z_:0.0"));
        m.directionTolerance = file.GetFloat("GenerDirTolerance", 1.0f);
        m.infiniteLife = file.GetInt("InfiniteLife", 1);
        m.life = ReadEffectRange(file, "Life", 0.0f, 0.0f);
        m.dynamicDirection = file.GetInt("DynamicDir", 0);
        m.sphereRadius = file.GetFloat("RayonSphereGener", 10000.0f);
        std::vector<EffectReference> refs;
        ReadEffectReferences(file, "Impact", kMeshFXReferences, false, "ImpactGenManager", "Impact", kMeshFXFile,
                             &refs);
        for (const EffectReference& r : refs) m.AddReference(r.generator);
        // The sprays and the automatic sprays of one number go in turn.
        std::vector<EffectReference> sprays, autos;
        ReadEffectReferences(file, "PartSpray", kMeshFXReferences, false, ParticuleSprayGenerator::kManagerName,
                             "PartSpray", kMeshFXFile, &sprays);
        ReadEffectReferences(file, "PartSprayAuto", kMeshFXReferences, false,
                             ParticuleSprayGenerator::kManagerName, "PartSprayAuto", kMeshFXFile, &autos);
        // The two lists may differ in length, hence the larger size as the bound and a test for
        // each. Sprays A, B and automatic a are added as A, a, B. A spray added by AddReference
        // feeds a particle system held by the emitter, while an automatic one goes to the direct
        // list and is started through Generate.
        for (size_t i = 0; i < std::max(sprays.size(), autos.size()); ++i) {
          if (i < sprays.size()) m.AddReference(sprays[i].generator);
          if (i < autos.size()) m.AddDirectReference(autos[i].generator);
        }
        // The vector still holds the impacts, which have been added already, so it is emptied
        // before its second use.
        refs.clear();
        ReadEffectReferences(file, "Eclair", kMeshFXReferences, false, EclairGenerator::kManagerName, "Eclair",
                             kMeshFXFile, &refs);
        for (const EffectReference& r : refs) m.AddReference(r.generator);
      });
}

MeshFXGenManager::~MeshFXGenManager() {
  DeletePooled(free_);
  DeletePooled(freeAnyPass_);
}

FXGenerator* MeshFXGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new MeshFXGenerator(generatorName);
  generator->manager = this;
  return generator;
}

// The kind is told by the emitter's own type, so that an any-pass emitter
// whose object went is never handed out as a plain one.
void MeshFXGenManager::DeleteItem(FXEmitter* item) {
  // The any-pass type is tested first because it derives from the plain one: the plain cast would
  // succeed for it too and put it in the wrong pool.
  if (auto* anyPass = dynamic_cast<MeshFXAnyPassEmitter*>(item)) {
    ReleaseAnyPassEmitter(anyPass);
  } else if (auto* plain = dynamic_cast<MeshFXEmitter*>(item)) {
    ReleaseEmitter(plain);
  } else {
    FXGenManager::DeleteItem(item);
  }
}

void MeshFXGenManager::ReleaseEmitter(MeshFXEmitter* emitter) {
  // Release comes before pooling, so that a waiting emitter keeps no pointer to a model, frame or
  // generator that may go away meanwhile.
  emitter->Release();
  PushPooled(&free_, &freeCount_, emitter);
}

void MeshFXGenManager::ReleaseAnyPassEmitter(MeshFXAnyPassEmitter* emitter) {
  emitter->Release();
  // The base Release knows nothing of the object, so it is dropped separately.
  emitter->object = nullptr;
  PushPooled(&freeAnyPass_, &freeAnyPassCount_, emitter);
}

MeshFXEmitter* MeshFXGenManager::TakeEmitter() {
  MeshFXEmitter* e = TakePooled(&free_, &freeCount_);
  e->owner = this;
  return e;
}

MeshFXAnyPassEmitter* MeshFXGenManager::TakeAnyPassEmitter() {
  MeshFXAnyPassEmitter* e = TakePooled(&freeAnyPass_, &freeAnyPassCount_);
  e->owner = this;
  return e;
}

void MeshFXGenerator::AddReference(FXGenerator* reference) {
  if (!reference) return;
  const std::string kind = reference->GetClassName();
  // The class name decides both the list and the cast, so these strings must match what
  // GetClassName returns. Other kinds go to the direct list and are started through Generate.
  if (kind == "ParticuleSprayGenerator")
    PushFront(sprayRefs, static_cast<ParticuleSprayGenerator*>(reference));
  else if (kind == "EclairGenerator")
    PushFront(eclairs, static_cast<EclairGenerator*>(reference));
  else
    PushFront(direct, reference);
}

void MeshFXGenerator::AddDirectReference(FXGenerator* reference) {
  if (reference) PushFront(direct, reference);
}

float MeshFXGenerator::DrawRate(float rateFactor) const { return rateFactor * effectsPerSecond.Draw(); }

// Returns null, with no emitter taken from the pool, when the manager or GenManagerList is absent.
// The rate is drawn once, so it stays fixed for the life of the emitter. The emitter is set up
// completely before the list receives it.
MeshFXEmitter* MeshFXGenerator::CreateEmitter(const char* pass, const std::string& emitterName, CompiledMesh* mesh,
                                              Frame* node, const Vec3& towards, float fadeIn, float fadeOut,
                                              float rateFactor) {
  if (!manager || !GenManagerList) return nullptr;
  MeshFXEmitter* e = manager->TakeEmitter();
  const float perSecond = DrawRate(rateFactor);
  e->Setup(emitterName, this, pass, mesh, node, DirectionFor(towards), fadeIn, fadeOut, perSecond);
  GenManagerList->AddEmitter(e);
  return e;
}

MeshFXAnyPassEmitter* MeshFXGenerator::CreateAnyPassEmitter(const std::string& emitterName, CompiledMesh* mesh,
                                                            MeshObject* object, const Vec3& towards, float fadeIn,
                                                            float fadeOut, float rateFactor) {
  if (!manager || !GenManagerList) return nullptr;
  MeshFXAnyPassEmitter* e = manager->TakeAnyPassEmitter();
  const float perSecond = DrawRate(rateFactor);
  // This kind is filed under the main pass code and gets no single node, because each face is
  // placed by the node of the object it belongs to.
  e->Setup(emitterName, this, kMainPassCode, mesh, nullptr, DirectionFor(towards), fadeIn, fadeOut, perSecond);
  e->object = object;
  GenManagerList->AddEmitter(e);
  return e;
}

// The shot direction is reversed, so that the faces looking back along the shot are the ones that
// face it. An object in auxPointer selects the any-pass kind; otherwise the spawn's own pass and
// frame node are used. Neither has a fade, and the rate factor is 1.
void MeshFXGenerator::Generate(FXSpawnInfo* info) {
  if (!info) return;
  const Vec3 towards = Scale(info->shotDirection, -1.0f);
  if (info->auxPointer)
    CreateAnyPassEmitter("", info->ownerModel, info->auxPointer, towards, 0.0f, 0.0f, 1.0f);
  else
    CreateEmitter(info->passCode.c_str(), "", info->ownerModel, info->frameNode, towards, 0.0f, 0.0f, 1.0f);
}

// --- the plain kind --------------------------------------------------------

void MeshFXEmitter::Setup(const std::string& emitterName, MeshFXGenerator* owner, const char* pass,
                          CompiledMesh* mesh, Frame* node, const Vec3& towards, float fadeIn, float fadeOut,
                          float effectsPerSecond) {
  generator = owner;
  life = owner->life.Draw();
  lastFrame = -1;
  CopyPassCode(passCode, pass);
  if (owner->infiniteLife) flags |= kEmitterInfiniteLife;
  name = emitterName;
  fadeInLeft = fadeInTotal = fadeIn;
  fadeOutLeft = fadeOutTotal = fadeOut;
  model = mesh;
  frame = node;
  direction = towards;
  rate = effectsPerSecond;
  carry = 0.0f;
  replayId = -1;
  startedLastStep = 0;
  // The particle systems are looked up by passCode, so the code must have been copied by now.
  // Inserting at the front undoes the reversal made when the references were added, so the sprays
  // run in definition order.
  sprays.clear();
  for (ParticuleSprayGenerator* spray : owner->sprayRefs)
    sprays.insert(sprays.begin(), {spray, spray->GetOrCreatePartSys(passCode)});
}

void MeshFXEmitter::Stop() {
  // With life equal to the remaining fade, the next Update goes straight to the fade-out branch.
  // Without a fade no further effects start.
  life = fadeOutLeft;
  flags &= ~kEmitterInfiniteLife;
  RemoveRecord(&replayId);
}

void MeshFXEmitter::Release() {
  // The particle systems are not deleted here; they only lose their infinite bit. Clearing the
  // list afterwards makes a second Release harmless, as happens when an emitter that let go of its
  // model is later pooled.
  for (auto& [spray, system] : sprays)
    if (system) system->flags &= ~kPartSysInfinite;
  sprays.clear();
  RemoveRecord(&replayId);
  model = nullptr;
  frame = nullptr;
  generator = nullptr;
}

void MeshFXEmitter::LetGoOfModel() {
  // Release also clears the generator and the model, which makes Update return before it starts
  // anything.
  Release();
  FXEmitter::LetGoOfModel();
  fadeInLeft = fadeOutLeft = 0.0f;
  carry = 0.0f;
}

void MeshFXAnyPassEmitter::LetGoOfModel() {
  MeshFXEmitter::LetGoOfModel();
  object = nullptr;
}

void MeshFXEmitter::Update(int32_t frameNumber, float dt, const char* pass) {
  startedLastStep = 0;
  if (!BeginUpdate(frameNumber, pass)) return;
  FXSpawnInfo spawn;
  spawn.ownerModel = model;
  if (frame) spawn.frameNode = frame;
  spawn.passCode = passCode;
  life -= dt;
  // The rate's share of this step; the fades never make it negative.
  float share = 0.0f;
  if (flags & kEmitterInfiniteLife) {
    share = 1.0f;
    // An endless emitter's fade-in runs the rate down to 0; afterwards it
    // is back at the full rate.
    if (fadeInLeft > 0.0f) {
      fadeInLeft -= dt;
      share = std::max(0.0f, fadeInLeft / fadeInTotal);
    }
  } else if (life > fadeOutLeft) {
    // With a life of 3 and a fade of 1 the full rate lasts about 2 seconds. From then on life and
    // fadeOutLeft drop by the same dt, so life does not rise above the fade again.
    share = 1.0f;
  } else if (fadeOutLeft > 0.0f) {
    fadeOutLeft -= dt;
    share = std::max(0.0f, fadeOutLeft / fadeOutTotal);
  } else {
    carry = 0.0f;
  }
  // With carry 0.25, dt 0.1, rate 30 and share 0.5 the step owes 1.75: one effect starts and 0.75
  // is carried over. A share of 0 also drops the carry.
  float owed = share > 0.0f ? carry + dt * rate * share : 0.0f;
  // The callers' rate factor multiplies the rate: at most a second of
  // starts at the highest rate in one step.
  const int n = TakeWholeCount(owed, int(kMaxEffectStartsPerSecond));
  carry = owed;
  if (n < 1 || !generator || !model) return;
  if (generator->onlyWithDirection)
    GenerateTowards(uint32_t(frameNumber) * 7u, n, direction, &spawn);
  else
    GenerateNearView(n, &spawn);
}

uint32_t MeshFXEmitter::FaceCount() const {
  if (!model) return 0;
  const size_t byIndices = model->indices.size() / 3;
  // The smallest of the three sizes is used, so that the plane of a face and its three indices can
  // be read without passing the end of either array. A face count of 100 with 297 indices gives
  // 99.
  return uint32_t(std::min<size_t>({model->faceCount, model->facePlanes.size(), byIndices}));
}

void MeshFXEmitter::StartAt(FXSpawnInfo* spawn) {
  for (FXGenerator* g : generator->direct) g->Generate(spawn);
  for (EclairGenerator* g : generator->eclairs) g->Generate(spawn);
  // A spray whose particle system could not be had is skipped.
  for (auto& [spray, system] : sprays)
    if (system) spray->EmitInto(spawn, system);
}

void MeshFXEmitter::GenerateNearView(int n, FXSpawnInfo* spawn) {
  const uint32_t faces = FaceCount();
  if (faces == 0 || !CurrentViewProjection) return;
  auto* pool = generator->manager;
  if (!pool) return;
  // The buffer is borrowed from the manager's pool and must be given back. The early returns
  // therefore stand above this line, and the code below runs through to GiveBack.
  float* distance = pool->floats.Get(faces);
  Frame* placed = frame ? frame : WorldFrame();
  Vec3 eye;
  GetWorldPosition(&eye, &CurrentViewProjection->viewFrame);
  // Squared, to be compared with squared distances without taking a root: the default radius of
  // 10000 gives 1e8.
  const float reach = generator->sphereRadius * generator->sphereRadius;
  uint32_t inside = 0;
  for (uint32_t f = 0; f < faces; ++f) {
    const Vec3& a = model->vertices[model->indices[f * 3]];
    const Vec3& b = model->vertices[model->indices[f * 3 + 1]];
    const Vec3& c = model->vertices[model->indices[f * 3 + 2]];
    Vec3 centre;
    FrameLocalToWorldPoint(&centre, placed, Scale(Add(Add(a, b), c), 1.0f / 3.0f));
    const Vec3 d = Sub(centre, eye);
    distance[f] = Dot(d, d);
    if (distance[f] <= reach) ++inside;
  }
  if (inside > 0) {
    // Faces are counted first because the share of each depends on how many are in reach. With n =
    // 10 and 4 faces inside, each gets 2 and 8 effects start; with n = 3 and 10 inside, the first
    // three in index order get one each.
    const int each = std::max(1, n / int(inside));
    int served = 0;
    for (uint32_t f = 0; f < faces && each * served < n; ++f) {
      if (distance[f] > reach) continue;
      GenerateOnFace(f, each, spawn);
      ++served;
    }
  }
  pool->floats.GiveBack(distance);
}

// The weight of a face is its facing of the direction above 1 - tolerance,
// stretched to 0..1. The default tolerance of 1 (where that stretch would
// divide by zero) gives every facing face one effect; a tolerance above 1
// lets no face qualify.
void MeshFXEmitter::GenerateTowards(uint32_t start, int n, const Vec3& towards, FXSpawnInfo* spawn) {
  const uint32_t faces = FaceCount();
  const float tolerance = generator->directionTolerance;
  if (faces == 0 || !(tolerance <= 1.0f)) return;
  auto* pool = generator->manager;
  if (!pool) return;
  Frame* placed = frame ? frame : WorldFrame();
  Vec3 local;
  // The direction is turned into the mesh's space once, which spares turning the normal of each
  // face to the world.
  RotateDirBetweenFrames(&local, placed, WorldFrame(), towards);
  const float floor = 1.0f - tolerance;
  float* weight = pool->floats.Get(faces);
  float sum = 0.0f;
  for (uint32_t f = 0; f < faces; ++f) {
    float w = Dot(model->facePlanes[f].normal, local);
    if (floor > 0.0f && w > floor) {
      w = (w - floor) / floor;
      sum += w;
    }
    weight[f] = w;
  }
  int total = 0;
  for (uint32_t i = 0; i < faces && total < n; ++i) {
    // Update passes seven times the frame number as the start, so the walk begins elsewhere as
    // frames pass: with 10 faces, frame 3 starts at face 1 and frame 4 at face 8. This matters
    // when n runs out before the faces do.
    const uint32_t f = (start + i) % faces;
    if (!(weight[f] > 0.0f)) continue;
    int m = 1;
    if (floor > 0.0f) {
      // Only faces inside the sum share the count.
      if (!(sum > 0.0f)) break;
      // Rounded to the nearest whole number and at least 1: a weight of 0.5 in a sum of 2 with n =
      // 10 gives 2.5, hence 3. The total may therefore end a little above n.
      m = std::max(1, int(weight[f] * float(n) / sum + 0.5f));
    }
    GenerateOnFace(f, m, spawn);
    total += m;
  }
  pool->floats.GiveBack(weight);
}

void MeshFXEmitter::GenerateOnFace(uint32_t face, int m, FXSpawnInfo* spawn) {
  Frame* placed = frame ? frame : WorldFrame();
  // The same spawn record serves face after face, so the key, the normal and the position are
  // written anew each time.
  spawn->polygonKey = int(face);
  FrameRotateToWorld(&spawn->normal, placed, model->facePlanes[face].normal);
  const Vec3& c0 = model->vertices[model->indices[face * 3]];
  const Vec3& c1 = model->vertices[model->indices[face * 3 + 1]];
  const Vec3& c2 = model->vertices[model->indices[face * 3 + 2]];
  for (int i = 0; i < m; ++i) {
    FrameLocalToWorldPoint(&spawn->position, placed, FacePoint(c0, c1, c2));
    StartAt(spawn);
  }
  startedLastStep += m;
}

// --- the any-pass kind -----------------------------------------------------

Vec3* MeshFXAnyPassEmitter::TakeSkinnedVertices() {
  if (!object || object->nodes.empty() || !model || model->vertexCount == 0 || !generator->manager) return nullptr;
  // The bone numbers index the object's nodes, so a mesh that does not match the object is refused
  // before skinning. On success the caller owns the borrowed buffer and must give it back to the
  // manager's vec3s pool.
  for (uint32_t i = 0; i < model->vertexCount && i < model->vertexBones.size(); ++i)
    if (model->vertexBones[i] >= object->nodes.size()) return nullptr;
  Vec3* skinned = generator->manager->vec3s.Get(model->vertexCount);
  ComputeMeshVerticesWorld(*object, *model, skinned);
  return skinned;
}

void MeshFXAnyPassEmitter::FollowFaceNode(uint32_t face, FXSpawnInfo* spawn) {
  // When the face has no part the previous frame node stays in place. GenerateOnFace turns the
  // normal by this node, so this call must come first.
  if (MeshNode* node = GetFacePart(*object, *model, int(face))) spawn->frameNode = &node->frame;
}

void MeshFXAnyPassEmitter::GenerateSpread(int n, FXSpawnInfo* spawn) {
  const uint32_t faces = FaceCount();
  if (faces == 0) return;
  spawn->auxPointer = object;
  Vec3* skinned = TakeSkinnedVertices();
  if (!skinned) return;
  // With n = 11 and 4 faces each visit starts 2 effects, so six visits start 12 and the walk wraps
  // round to the first two faces again. The random first face spreads small counts over the mesh.
  const int each = std::max(1, n / int(faces));
  uint32_t f = uint32_t(platform::Rand()) % faces;
  for (int served = 0; each * served < n; ++served) {
    FollowFaceNode(f, spawn);
    GenerateOnFace(f, each, skinned, spawn);
    f = (f + 1) % faces;
  }
  generator->manager->vec3s.GiveBack(skinned);
}

void MeshFXAnyPassEmitter::GenerateTowards(uint32_t, int n, const Vec3& towards, FXSpawnInfo* spawn) {
  const uint32_t faces = FaceCount();
  if (faces == 0) return;
  spawn->shotDirection = spawn->bounceDirection = towards;
  Vec3* skinned = TakeSkinnedVertices();
  if (!skinned) return;
  float* weight = generator->manager->floats.Get(faces);
  float sum = 0.0f;
  for (uint32_t f = 0; f < faces; ++f) {
    MeshNode* node = GetFacePart(*object, *model, int(f));
    Vec3 local;
    RotateDirBetweenFrames(&local, &node->frame, WorldFrame(), towards);
    // Here the tolerance is the least cosine a face needs, unlike in the plain kind, where it is
    // taken from 1. At 0.25 a face with a dot product of 0.75 keeps 0.5.
    const float t = Dot(model->facePlanes[f].normal, local) - generator->directionTolerance;
    weight[f] = t;
    if (t > 0.0f) {
      const Vec3 a = Sub(skinned[model->indices[f * 3 + 2]], skinned[model->indices[f * 3]]);
      const Vec3 b = Sub(skinned[model->indices[f * 3 + 1]], skinned[model->indices[f * 3]]);
      // The squared lengths of two edges make larger faces weigh more: edges of 2 and 3 with t =
      // 0.5 give 4 * 9 * 0.5 = 18. Faces with t at or below 0 keep that value and are passed over
      // later.
      weight[f] = Dot(a, a) * Dot(b, b) * t;
      sum += weight[f];
    }
  }
  uint32_t f = uint32_t(platform::Rand()) % faces;
  int total = 0;
  for (uint32_t i = 0; i < faces && total < n && sum > 0.0f; ++i, f = (f + 1) % faces) {
    if (!(weight[f] > 0.0f)) continue;
    // The face's share of n; a share that is no number (weights beyond
    // float range) or below 1 still starts one.
    const float share = weight[f] * float(n) / sum;
    // Shares are cut down to whole numbers and the total is capped at n. Weights 3, 3 and 4 with n
    // = 5 give shares 1.5, 1.5 and 2, so 1, 1 and 2 effects start.
    const int m = std::min(n - total, share >= float(n) ? n : share > 1.0f ? int(share) : 1);
    FollowFaceNode(f, spawn);
    GenerateOnFace(f, m, skinned, spawn);
    total += m;
  }
  generator->manager->floats.GiveBack(weight);
  generator->manager->vec3s.GiveBack(skinned);
}

void MeshFXAnyPassEmitter::GenerateOnFace(uint32_t face, int m, const Vec3* skinned, FXSpawnInfo* spawn) {
  spawn->polygonKey = int(face);
  // The plane normal is in the space of the face's node and has to be turned to the world, whereas
  // the skinned corners are in world space already.
  FrameRotateToWorld(&spawn->normal, spawn->frameNode, model->facePlanes[face].normal);
  const uint16_t third = model->indices[face * 3 + 2];
  const Vec3& c0 = skinned[model->indices[face * 3]];
  const Vec3& c1 = skinned[model->indices[face * 3 + 1]];
  const Vec3& c2 = skinned[third];
  for (int i = 0; i < m; ++i) {
    const Vec3 p = FacePoint(c0, c1, c2);
    spawn->position = p;
    for (FXGenerator* g : generator->direct) g->Generate(spawn);
    for (auto& [spray, system] : sprays)
      if (system) spray->EmitInto(spawn, system);
    for (EclairGenerator* g : generator->eclairs) {
      // The modulus keeps the vertex inside the skinned array: a third index of 98 plus 5 in a
      // mesh of 100 vertices gives vertex 3.
      const uint32_t v = (uint32_t(platform::Rand() % kBoltVertexSpread) + third) % model->vertexCount;
      const Vec3& e = skinned[v];
      // The bolt's middle point is half way between its ends, pushed out along the normal so that
      // the bolt arches over the surface.
      const Vec3 end = Add(Scale(Add(e, p), 0.5f), Scale(spawn->normal, EffectRandom() * kBoltBulge));
      if (EclairInstance* bolt = g->CreateEclairAt(spawn->passCode.c_str(), p, end, e, true)) {
        bolt->AttachToFrame(spawn->frameNode);
        // The infinite bit is cleared so that the bolt is not kept endless. CreateEclairAt may
        // return null, in which case there is nothing to attach.
        bolt->flags &= ~kEclairInfinite;
      }
    }
  }
  startedLastStep += m;
}
