// Action-point effects; see action_point_effects.h.
#include "fx/action_point_effects.h"

#include "fx/effect_definition_file.h"
#include "fx/explode_action_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/light_effects.h"
#include "fx/mesh_effects.h"
#include "fx/projector_effects.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/ascii.h"
#include "resources/gen_file.h"
#include "resources/level/level_tables.h"
#include "resources/level/object_queries.h"
#include "shell/debug_stream.h"
#include "view/dynamic_lights.h"
#include "weapons/shot_math.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr const char* kFile = "ActionPointFX.GEN";
// Indexed keys run from 0 to 8, so "Etinc" is looked up as Etinc0 to Etinc8. A gap in the
// numbering does not end the search.
constexpr int kReferencesPerKey = 9;
constexpr Vec3 kUp{0.0f, -1.0f, 0.0f};

// Where a reference of a key goes.
enum class Use { kPlain, kAuto, kExplode, kSound };

// A row with both words null stands for the explosion, which ReadSection reads through its own
// single key without an index.
struct ReferenceKey {
  const char* plainWord;  // null: the kind has no plain key
  const char* autoWord;   // null: no auto key
  const char* manager;
};

// The keys in reading order; a plain key of an index is read before its
// auto key.
constexpr ReferenceKey kKeys[] = {
    {"Etinc", "EtincAuto", "EtincelleGenManager"},
    {"PartSpray", "PartSprayAuto", "ParticuleSprayGenManager"},
    {nullptr, "Flash", "FlashGenManager"},
    {nullptr, nullptr, "ExplodeActionGenManager"},  // "Explode"
    {"Mesh", "MeshAuto", "MeshGenManager"},
    {nullptr, "Cligno", "ClignoFXGenManager"},
    {"MeshSpray", "MeshSprayAuto", "MeshSprayGenManager"},
    {nullptr, "ActionRay", "ARayGenManager"},
    {nullptr, "MeshFXGene", "MeshFXGenManager"},
    {"Light", "LightAuto", "LightGenManager"},
    {"Projo", nullptr, "ProjectorGenManager"},
};
static_assert(std::size(kKeys) == 11);

// The diagnostic word of a key ("Projo" is told as "Projector").
const char* KindWord(const char* word) { return std::strcmp(word, "Projo") == 0 ? "Projector" : word; }

// A plain reference goes to the list of its generator's class.
void FilePlain(ActionPointFXGenerator& g, FXGenerator* target) {
  // The class name picks the list, and StartEmitter later relies on that choice: it casts the
  // entries of lights, projectors and meshes to their concrete generators without a check. A class
  // not named here ends up in emitted, which Update starts again and again.
  const std::string cls = target->GetClassName();
  std::vector<FXGenerator*>* ordered = nullptr;
  if (cls == "ParticuleSprayGenerator") ordered = &g.sprays;
  else if (cls == "MeshSprayGenerator") ordered = &g.meshSprays;
  else if (cls == "MeshGenerator") ordered = &g.meshes;
  else if (cls == "ProjectorGenerator") ordered = &g.projectors;
  if (ordered) {
    ordered->push_back(target);
    return;
  }
  if (cls == "LightGenerator") {
    // Lights and the emitted generators go in at the front, so they run in the reverse of their
    // reading order. The four lists above keep the reading order.
    g.lights.insert(g.lights.begin(), target);
    return;
  }
  g.emitted.insert(g.emitted.begin(), target);
}

void ReadSection(ActionPointFXGenerator& g, GenFile& file, const std::string& path) {
  // The rate is kept as a minimum and a width. Each StartEmitter call draws its own value from
  // them.
  const EffectRange rate = ReadBoundedRange(file, "NbGenEffect", 0.0f, 0.0f, 0.0f, kMaxEffectStartsPerSecond);
  g.rateMin = rate.min;
  g.rateRange = rate.range;
  g.baseDirection = ReadEffectVector(file, "DirGenere", "X_:0.0_Y_:1.0_Z_:0.0");
  g.dirVariance = file.GetFloat("DirVariance", 0.0f);
  // While this is nonzero, Update picks directions all around and dirVariance has no effect.
  g.allDirections = file.GetInt("GenerAllDir", 1);
  EffectReference ref;
  for (const ReferenceKey& k : kKeys) {
    if (!k.plainWord && !k.autoWord) {
      if (ReadEffectReference(file, "Explode", nullptr, k.manager, "Explode",
                              "DATAS/GENs/SFX/ActionExplode.GEN", &ref)) {
        // The kind's own record; a manager of another kind under its name
        // (a stand-in) is no explosion.
        if (std::strcmp(ref.generator->GetClassName(), "ExplodeActionGenerator") == 0)
          g.explode = static_cast<ExplodeActionGenerator*>(ref.generator);
      }
      continue;
    }
    // For one index the plain key comes first, then the auto key: Etinc0, EtincAuto0, Etinc1 and
    // so on. Plain references become continuous parts or repeated starts; auto references go to
    // oneShot, which Generate runs once, the last one read first.
    for (int i = 0; i < kReferencesPerKey; ++i) {
      const std::string n = std::to_string(i);
      if (k.plainWord && ReadEffectReference(file, k.plainWord + n, nullptr, k.manager, KindWord(k.plainWord), path,
                                             &ref))
        FilePlain(g, ref.generator);
      if (k.autoWord &&
          ReadEffectReference(file, k.autoWord + n, nullptr, k.manager, KindWord(k.autoWord), path, &ref))
        g.oneShot.insert(g.oneShot.begin(), ref.generator);
    }
  }
  for (int i = 0; i < kReferencesPerKey; ++i) {
    const std::string key = "SoundExclu" + std::to_string(i);
    if (ReadEffectReference(file, key, (key + "p").c_str(), "CSoundFXGeneratorManager", "SoundExclu",
                            "DATAS/GENs/ImpactWall.GEN", &ref))
      g.sounds.AddExclusive(ref);
  }
}

// Without a frame the result is the world origin, so a null origin node starts the effect there.
Vec3 WorldPositionOf(Frame* frame) {
  Vec3 p{0.0f, 0.0f, 0.0f};
  if (frame) GetWorldPosition(&p, frame);
  return p;
}

// Starts a continuous part and keeps the emitters it started, made
// endless (they end with the action-point emitter).
void StartPart(FXGenerator* part, FXSpawnInfo* spawn, std::vector<ActionPointFXEmitter::SprayPart>* kept) {
  // The old head marks where the new emitters end: after Generate, the walk from the new head back
  // to it covers just those this part added. This counts on new emitters entering the list at its
  // front. With an empty list the mark is null and the walk runs to the end.
  FXEmitter* before = GenManagerList ? GenManagerList->emitterHead : nullptr;
  part->Generate(spawn);
  if (!kept || !GenManagerList) return;
  for (FXEmitter* e = GenManagerList->emitterHead; e && e != before; e = e->next) {
    e->flags |= kEmitterInfiniteLife;
    // The serial is stored beside the pointer because emitter records are reused; OwnPart compares
    // both before anyone touches the emitter.
    kept->push_back({e, e->serial});
  }
}

// The part is still the live emitter the action point started (its record
// may have ended early and gone to another effect since).
FXEmitter* OwnPart(const ActionPointFXEmitter::SprayPart& part) {
  return GenManagerList && GenManagerList->Holds(part.emitter, part.serial) ? part.emitter : nullptr;
}

}  // namespace

ActionPointFXGenManager::ActionPointFXGenManager() {
  // The cast in the callback holds because CreateGenerator, which this manager supplies, makes
  // nothing but ActionPointFXGenerator objects.
  ReadEffectDefinitions(*this, EffectFileLayout{kFile, "APTFX", SectionWalk::kCounted, false}, nullptr,
                        [](FXGenerator& g, GenFile& file) {
                          ReadSection(static_cast<ActionPointFXGenerator&>(g), file,
                                      std::string(kEffectFileFolder) + kFile);
                        });
}

ActionPointFXGenManager::~ActionPointFXGenManager() {
  for (ActionPointFXEmitter* e : pool) delete e;
}

FXGenerator* ActionPointFXGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new ActionPointFXGenerator(generatorName);
  generator->manager = this;
  return generator;
}

// A pooled emitter still carries values from its last run, such as its rate and timers, so
// StartEmitter has to set each field it depends on.
ActionPointFXEmitter* ActionPointFXGenManager::TakeEmitter() {
  if (pool.empty()) return new ActionPointFXEmitter;
  ActionPointFXEmitter* e = pool.back();
  pool.pop_back();
  return e;
}

void ActionPointFXGenManager::DeleteItem(FXEmitter* item) {
  auto* e = static_cast<ActionPointFXEmitter*>(item);
  // The emitter is not freed but returned to the pool. Its parts are ended first, and the replay
  // record is removed while recordId still names it; only then are the id and the pointers to the
  // model, node and list cleared.
  e->ReleaseParts();
  if (FxReplayListInstance) FxReplayListInstance->RemoveById(e->recordId);
  e->recordId = -1;
  e->model = nullptr;
  e->node = nullptr;
  e->next = nullptr;
  pool.push_back(e);
}

// Ends whatever continuous parts are left. Each list is emptied afterwards, so a second call does
// nothing; that matters because LetGoOfModel calls this and DeleteItem may call it again for the
// same emitter.
void ActionPointFXEmitter::ReleaseParts() {
  for (const std::vector<SprayPart>* kind : {&sprayParts, &meshSprayParts})
    for (const SprayPart& part : *kind)
      if (FXEmitter* own = OwnPart(part)) own->SetLife(0.0f);
  sprayParts.clear();
  meshSprayParts.clear();
  // Meshes are not deleted here: losing the endless flag and the frame leaves them to their own
  // list, no longer tied to a node.
  for (MeshInstance* m : meshParts) {
    m->flags &= ~kMeshEffectEndless;
    m->AttachToFrame(nullptr);
  }
  meshParts.clear();
  // The light groups may be gone at shutdown; they took the lights along.
  if (DynamicLightGroupsInstance)
    for (DynamicLight* l : lightParts) {
      l->permanent &= ~kDynamicLightPermanent;
      l->AttachTo(nullptr);
    }
  lightParts.clear();
  // The projector list is looked up afresh on each call. If the registry or the list is gone, the
  // pointers are dropped without being used.
  auto* projectors = FXListRegistryInstance
                         ? dynamic_cast<ProjectorFXList*>(FXListRegistryInstance->FindList(ProjectorFXList::kName))
                         : nullptr;
  if (projectors)
    for (ProjectorInstance* p : projectorParts) projectors->RemoveProjector(p);
  projectorParts.clear();
}

void ActionPointFXGenerator::Generate(FXSpawnInfo* info) {
  // This is the one-shot half of the effect: sounds, explosion and auto references. StartEmitter
  // runs it before building an emitter, while StartActionPointFXAt runs nothing else.
  sounds.StartExclusive(info);
  if (explode) explode->Generate(info);
  for (FXGenerator* g : oneShot) g->Generate(info);
}

ActionPointFXEmitter* ActionPointFXGenerator::StartEmitter(const char* emitterName, const char* passCode,
                                                           CompiledMesh* model, Frame* actionPointNode,
                                                           Frame* originNode, float rampTime, float fadeTime,
                                                           float rateFactor, Frame* targetNode, const char* ownerName,
                                                           MeshObject* meshObject) {
  // One spawn record serves the whole start: first the one-shots, then the continuous parts. The
  // emitter built in between holds those parts and takes care of the repeated starts.
  FXSpawnInfo spawn;
  spawn.name = ownerName ? ownerName : "";
  spawn.passCode = passCode ? passCode : "XX";
  spawn.ownerModel = model;
  spawn.frameNode = actionPointNode ? actionPointNode : WorldFrame();
  spawn.auxPointer = meshObject;
  spawn.position = WorldPositionOf(originNode);
  Vec3 dir = baseDirection;
  if (targetNode) {
    const Vec3 t = WorldPositionOf(targetNode);
    // A target replaces the file's direction with the line from the origin to it. An origin at (1,
    // 0, 0) and a target at (1, 0, 5) give (0, 0, 5) before shot::Unit.
    dir = shot::Unit(Vec3{t.x - spawn.position.x, t.y - spawn.position.y, t.z - spawn.position.z});
  }
  spawn.shotDirection = spawn.normal = spawn.bounceDirection = dir;
  Generate(&spawn);
  // The one-shots have already started by now, so a null result does not mean that nothing
  // happened. Callers must check for it before using the emitter.
  if (!manager || !GenManagerList) return nullptr;

  ActionPointFXEmitter* e = manager->TakeEmitter();
  // Starts per second. With rateMin 10, rateRange 20, a draw of 0.5 and a factor of 2, this is (10
  // + 10) * 2 = 40.
  e->rate = (rateMin + EffectRandom() * rateRange) * rateFactor;
  e->flags = kEmitterInfiniteLife;
  e->life = 0.0f;
  e->lastFrame = -1;
  // strncpy adds no terminator when the code fills both places, so the third byte is set by hand.
  std::strncpy(e->passCode, spawn.passCode.c_str(), 2);
  e->passCode[2] = 0;
  e->owner = manager;
  e->name = emitterName ? emitterName : "";
  e->rampLeft = e->rampTime = rampTime;
  e->fadeLeft = e->fadeTime = fadeTime;
  e->firstStop = 1;
  e->carry = 0.0f;
  e->allDirections = allDirections;
  e->model = model;
  e->node = actionPointNode;
  e->generator = this;
  e->recordId = -1;
  // The start point and the direction in the node's frame, so that both
  // follow the point as it moves and turns.
  Frame* node = actionPointNode ? actionPointNode : WorldFrame();
  TransformPointBetweenFrames(&e->offset, node, WorldFrame(), spawn.position);
  // Update turns the stored direction by the node's rotation. A direction towards a target is in
  // world space and must be converted first; the file's direction is taken as already being in the
  // node's frame.
  if (targetNode)
    RotateDirBetweenFrames(&e->direction, node, WorldFrame(), dir);
  else
    e->direction = dir;
  e->sprayParts.clear();
  e->meshSprayParts.clear();
  e->meshParts.clear();
  e->lightParts.clear();
  e->projectorParts.clear();
  // The continuous parts start at the start point and stay with the node.
  for (FXGenerator* g : sprays) StartPart(g, &spawn, &e->sprayParts);
  for (FXGenerator* g : meshSprays) StartPart(g, &spawn, &e->meshSprayParts);
  for (FXGenerator* g : lights)
    if (DynamicLight* l = static_cast<LightGenerator*>(g)->CreateLight(&spawn)) {
      // The permanent flag and the attachment last until ReleaseParts undoes both.
      l->permanent |= kDynamicLightPermanent;
      l->AttachTo(node);
      e->lightParts.push_back(l);
    }
  for (FXGenerator* g : projectors)
    if (ProjectorInstance* p = static_cast<ProjectorGenerator*>(g)->CreateProjector(&spawn))
      e->projectorParts.push_back(p);
  for (FXGenerator* g : meshes)
    if (MeshInstance* m = static_cast<MeshGenerator*>(g)->CreateMesh(&spawn)) {
      m->flags |= kMeshEffectEndless;
      m->AttachToFrame(node);
      e->meshParts.push_back(m);
    }
  GenManagerList->AddEmitter(e);
  return e;
}

// The argument is ignored: a stop from outside always lasts fadeTime. Clearing the infinite flag
// moves EmissionCount to its fading branch, and the replay record goes at once, not at the end of
// the fade.
void ActionPointFXEmitter::SetLife(float) {
  life = fadeTime;
  flags &= ~kEmitterInfiniteLife;
  if (FxReplayListInstance) FxReplayListInstance->RemoveById(recordId);
  recordId = -1;
}

// A fade would keep emitting from the node and hand it to every effect it
// starts: the emitter ends now instead, and its parts with it.
void ActionPointFXEmitter::LetGoOfModel() {
  // The parts must let go before ReleaseParts, which empties the lists they are found through.
  for (const std::vector<SprayPart>* kind : {&sprayParts, &meshSprayParts})
    for (const SprayPart& part : *kind)
      if (FXEmitter* own = OwnPart(part)) own->LetGoOfModel();
  ReleaseParts();
  FXEmitter::LetGoOfModel();
  rampLeft = fadeLeft = 0.0f;
  carry = 0.0f;
  // No first stop is left to handle, so EmissionCount will not pass a fade on to the sprays.
  firstStop = 0;
  if (FxReplayListInstance) FxReplayListInstance->RemoveById(recordId);
  recordId = -1;
  model = nullptr;
  node = nullptr;
}

// Returns how many starts are due in this step and keeps the remainder in carry, so slow rates
// still add up. At rate 10 and dt 0.05 a step adds 0.5, which makes one start every second step.
int ActionPointFXEmitter::EmissionCount(float dt) {
  float e = 0.0f;
  if (flags & kEmitterInfiniteLife) {
    if (rampLeft > 0.0f) {
      rampLeft -= dt;
      e = carry + dt * rate * (std::max(rampLeft, 0.0f) / rampTime);
    } else {
      e = carry + dt * rate;
    }
  } else {
    // The last step is cut to the life that is left: with life 0.02 and dt 0.05, only 0.02 counts
    // and life ends at 0.
    if (life < dt) dt = std::max(life, 0.0f);
    life -= dt;
    if (firstStop) {
      // Only the particle sprays fade with the emitter.
      for (const SprayPart& part : sprayParts)
        if (FXEmitter* own = OwnPart(part)) own->SetLife(fadeTime);
      firstStop = 0;
    }
    // fadeLeft starts equal to fadeTime, so a zero fade never reaches the division. With fadeTime
    // 2, fadeLeft 1.5, dt 0.5 and rate 40, the factor is 1.0 / 2 and the step adds 10 starts. Once
    // the fade is over, e stays 0 and the old carry is dropped.
    if (fadeLeft > 0.0f) {
      fadeLeft -= dt;
      e = carry + dt * rate * (std::max(fadeLeft, 0.0f) / fadeTime);
    }
  }
  // The script's rate factor multiplies the rate: at most a second of
  // starts at the highest rate in one step.
  const int whole = TakeWholeCount(e, int(kMaxEffectStartsPerSecond));
  carry = e;
  return whole;
}

void ActionPointFXEmitter::Update(int32_t frameNumber, float dt, const char* pass) {
  if (!BeginUpdate(frameNumber, pass)) return;
  // Counted before the checks below, so that the ramp, the fade, life and carry move on even when
  // the generator has nothing to emit.
  const int count = EmissionCount(dt);
  if (count <= 0 || !generator || generator->emitted.empty()) return;
  FXSpawnInfo spawn;
  spawn.ownerModel = model;
  spawn.frameNode = node ? node : WorldFrame();
  spawn.passCode = passCode;
  Frame* at = node ? node : WorldFrame();
  FrameLocalToWorldPoint(&spawn.position, at, offset);
  Vec3 d;
  if (allDirections) {
    const float r1 = EffectRandom(), r2 = EffectRandom(), r3 = EffectRandom();
    // Subtracting 0.5 centres the draws on zero: 0.75, 0.5 and 0.5 give (0.25, 0, 0) before
    // shot::Unit.
    d = shot::Unit(Vec3{r1 - 0.5f, r2 - 0.5f, r3 - 0.5f});
  } else {
    Vec3 axis;
    FrameRotateToWorld(&axis, at, direction);
    // The spread is built around the z axis and then turned onto the emitter's axis. A variance of
    // 0 gives (0, 0, 1), the axis itself; a variance of 1 with draws 0.75, 0.5 and 0.5 gives
    // (0.25, 0, 0.5) before shot::Unit.
    const Quaternion look = QuatFromLookAt(axis, kUp);
    const float v = generator->dirVariance;
    const float r1 = EffectRandom(), r2 = EffectRandom(), r3 = EffectRandom();
    QuatRotateVec3(&d, look, shot::Unit(Vec3{v * r1 - v / 2.0f, v * r2 - v / 2.0f, 1.0f - v * r3}));
  }
  spawn.shotDirection = spawn.normal = spawn.bounceDirection = d;
  // Position and direction are worked out once per step, so several starts due together are given
  // the same spawn record.
  for (int n = 0; n < count; ++n)
    for (FXGenerator* g : generator->emitted) g->Generate(&spawn);
}

void StartActionPointFXOnObject(const char* object, const char* script, const char* effect, float x, float y, float z,
                                const char* pointA, const char* pointB) {
  if (!EffectListsReady("StartActionPointFXOnObject") || !GenManagerList || !object || !effect) return;
  auto* manager =
      static_cast<ActionPointFXGenManager*>(GenManagerList->FindManager(ActionPointFXGenerator::kManagerName));
  auto* generator = manager ? static_cast<ActionPointFXGenerator*>(manager->FindGenerator(effect)) : nullptr;
  MeshNode* node = FindObjectByName(object);
  // Point A is required, and the call ends quietly without it. Point B is optional and only gives
  // the effect a target to aim at.
  MeshNode* a = pointA && *pointA ? FindObjectFrameByName(LevelRenderObject, pointA) : nullptr;
  if (!generator || !node || !a) return;
  MeshNode* b = pointB && *pointB ? FindObjectFrameByName(LevelRenderObject, pointB) : nullptr;
  // The pass code is the first two characters of the object's name, "La" for "Lamp". The test on
  // the first character keeps an empty name from being read past its terminator.
  const char code[3] = {object[0], object[0] ? object[1] : '\0', '\0'};
  // The script's numbers change places here: x is the ramp time, z the fade time and y the rate
  // factor.
  ActionPointFXEmitter* e = generator->StartEmitter(script, code, node->mesh, &a->frame, &a->frame, x, z, y,
                                                    b ? &b->frame : nullptr, object, &LevelRenderObject);
  // The record gets the address of recordId, the field through which SetLife, LetGoOfModel and
  // DeleteItem later remove it.
  if (e && FxReplayListInstance)
    FxReplayListInstance->AddActionPointOnObject(object, script, effect, x, y, z, pointA, pointB ? pointB : "",
                                                 &e->recordId);
}

// Starts only the one-shot half at a fixed position. No emitter is made, so there is nothing to
// stop later and no replay record is added.
void StartActionPointFXAt(const char* effect, const Vec3& position, const char* passCode, const char* ownerName) {
  if (!EffectListsReady("StartActionPointFXAt") || !GenManagerList || !effect) return;
  FXGenManager* manager = GenManagerList->FindManager(ActionPointFXGenerator::kManagerName);
  FXGenerator* generator = manager ? manager->FindGenerator(effect) : nullptr;
  if (!generator) return;
  FXSpawnInfo spawn;
  spawn.name = ownerName ? ownerName : "";
  spawn.passCode = passCode ? passCode : "XX";
  spawn.position = position;
  spawn.shotDirection = spawn.normal = spawn.bounceDirection = Vec3{0.0f, -1.0f, 0.0f};
  generator->Generate(&spawn);
}
