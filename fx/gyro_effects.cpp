// Rotating light groups; see gyro_effects.h.
#include "fx/gyro_effects.h"

#include "fx/effect_definition_file.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/gen_manager_list.h"
#include "fx/halo_lights.h"
#include "fx/light_effects.h"
#include "fx/light_group_parts.h"
#include "fx/mesh_effects.h"
#include "fx/pass_codes.h"
#include "fx/projector_effects.h"
#include "math/quaternion.h"
#include "resources/gen_file.h"
#include "resources/level/level_tables.h"
#include "resources/level/object_queries.h"
#include "view/dynamic_lights.h"
#include "weapons/shot_math.h"

#include <string>

namespace {

// Reads the gyro definitions, starts emitters from them and turns each emitter over time.
// CreateEmitter places a frame of the emitter's own in the world, has the referenced generators
// hang their parts on it, and files the emitter with GenManagerList. From then on Update moves
// only that frame, and the parts attached to it follow. Beam, axis and position are kept in the
// owner's space, so a moving owner carries the whole group along. The destructor undoes what
// CreateEmitter started, which is why the emitter remembers its parts.
constexpr const char* kFile = "Gyro.GEN";
constexpr float kTwoPi = 2.0f * 3.1415927f;
// CreateEmitter and Update must pass the same up vector: the parts are attached relative to the
// first orientation, and another up would roll them at the first update.
constexpr Vec3 kGyroUp{0.0f, -1.0f, 0.0f};
// The script starter's directions when a point is missing.
constexpr Vec3 kDefaultBeam{1.0f, 0.0f, 0.0f};
constexpr Vec3 kDefaultAxis{0.0f, 1.0f, 0.0f};

void ReadSection(GyroFXGenerator& g, GenFile& file) {
  const std::string owner = std::string(kEffectFileFolder) + kFile;
  g.period = file.GetFloat("SpeedRota", 1.0f);
  ReadTypedLightGroupReferences(file, "Light", "LightGenManager", "Light", "LightGenerator", owner, &g.lights);
  ReadTypedLightGroupReferences(file, "Halo", "HaloGenManager", "Halo", "HaloGenerator", owner, &g.halos);
  ReadTypedLightGroupReferences(file, "Mesh", "MeshGenManager", "Mesh", "MeshGenerator", owner, &g.meshes);
  ReadTypedLightGroupReferences(file, "Projo", "ProjectorGenManager", "Projector", "ProjectorGenerator", owner,
                                &g.projectors);
}

}  // namespace

GyroFXGenManager::GyroFXGenManager() {
  // The cast relies on this manager creating GyroFXGenerator objects only.
  ReadEffectDefinitions(*this, EffectFileLayout{kFile, "GYRO", SectionWalk::kConsecutive, false}, nullptr,
                        [](FXGenerator& g, GenFile& file) { ReadSection(static_cast<GyroFXGenerator&>(g), file); });
}

GyroEmitter* GyroFXGenerator::CreateEmitter(const char* emitterName, const char* pass, CompiledMesh* model,
                                            Frame* ownerNode, const Vec3& position, const Vec3& beamDirection,
                                            const Vec3& axis) {
  // Tested before anything is allocated, since the finished emitter could not be filed without the
  // list.
  if (!GenManagerList) return nullptr;
  auto* e = new GyroEmitter;
  e->flags = kEmitterInfiniteLife;
  CopyPassCode(e->passCode, pass);
  e->name = emitterName ? emitterName : "";
  e->model = model;
  e->ownerNode = ownerNode;
  e->definition = this;
  // The random phase keeps gyros started together from turning in step. It first shows in Update,
  // as the frame is placed below with the unturned beam.
  e->time = EffectRandom() * kGyroPhaseSpan;
  Frame* owner = ownerNode ? ownerNode : WorldFrame();
  const Vec3 beam = shot::Unit(beamDirection);
  // Taken into the owner's space once; WorldBeamDirection and Update bring the values back through
  // the owner's current frame.
  RotateDirBetweenFrames(&e->axis, owner, WorldFrame(), shot::Unit(axis));
  RotateDirBetweenFrames(&e->beam, owner, WorldFrame(), beam);
  TransformPointBetweenFrames(&e->localPosition, owner, WorldFrame(), position);
  // The frame must be placed before any part is generated, because attaching a part converts its
  // world position into this frame's space.
  FrameSetPosition(&e->turning, WorldFrame(), position);
  FrameSetOrientation(&e->turning, WorldFrame(), QuatFromLookAt(beam, kGyroUp));

  FXSpawnInfo spawn;
  spawn.ownerModel = model;
  spawn.frameNode = &e->turning;
  spawn.position = position;
  spawn.shotDirection = spawn.normal = spawn.bounceDirection = beam;
  spawn.passCode = e->passCode;

  HaloLightFXList* haloList = LevelHaloList();
  for (HaloGenerator* h : halos) {
    HaloInstance* halo = h->GenerateHalo(&spawn);
    if (!halo) continue;
    if (!haloList) {
      // Without a list nothing would ever draw or free the halo, so it is deleted here and not
      // remembered.
      delete halo;
      continue;
    }
    // Set after GenerateHalo, which attached the halo while its direction was still zero. The
    // one-sided test later rotates this vector from the halo's frame to the world, so it has to be
    // stored in that frame's space.
    RotateDirBetweenFrames(&halo->direction, halo->frame ? halo->frame : WorldFrame(), WorldFrame(), beam);
    halo->flags |= kHaloOneSided;
    haloList->AddHalo(halo, e->passCode);
    e->startedHalos.push_back(halo);
  }
  for (LightGenerator* l : lights)
    if (DynamicLight* light = l->CreateLight(&spawn)) {
      light->permanent |= kDynamicLightPermanent;
      light->AttachTo(&e->turning);
      e->startedLights.push_back(light);
    }
  for (ProjectorGenerator* p : projectors)
    if (ProjectorInstance* projector = p->CreateProjector(&spawn)) e->startedProjectors.push_back(projector);
  for (MeshGenerator* m : meshes)
    if (MeshInstance* mesh = m->CreateMesh(&spawn)) {
      // Keeps the mesh going for as long as the gyro lives; the destructor clears the flag again.
      mesh->flags |= kMeshEffectEndless;
      mesh->AttachToFrame(&e->turning);
      e->startedMeshes.push_back(mesh);
    }
  GenManagerList->AddEmitter(e);
  return e;
}

// The turning frame is a member and outlives this body, so parts can still be taken off it here.
GyroEmitter::~GyroEmitter() {
  RemoveGroupHalos(startedHalos);
  for (DynamicLight* light : startedLights) ReleaseGroupLight(light);
  // The meshes stay in their list (the plain one or the glare) until its
  // next purge: off the turning frame (which goes now), where they stand.
  // Without the lists (between levels) the meshes went with them.
  if (FXListRegistryInstance) {
    const FXList* plain = FXListRegistryInstance->FindList(MeshFXList::kName);
    const FXList* glare = FXListRegistryInstance->FindList(kSceneGlareListName);
    for (MeshInstance* mesh : startedMeshes) {
      const FXList* list = mesh->list;
      // Meshes filed in any other list, or in none, are left untouched.
      if (!list || (list != plain && list != glare)) continue;
      mesh->flags &= ~kMeshEffectEndless;
      mesh->appearLeft = mesh->stayLeft = mesh->disappearLeft = 0.0f;
      mesh->AttachToFrame(nullptr);
    }
  }
  RemoveGroupProjectors(startedProjectors);
  if (FxReplayListInstance) FxReplayListInstance->RemoveById(replayId);
}

Vec3 GyroEmitter::WorldBeamDirection() {
  // A full turn takes `period` seconds: with period 4 and time 1 the angle is a quarter turn,
  // about 1.57 radians. A period of 0 leaves the beam still.
  const float turn = definition && definition->period != 0.0f ? time * kTwoPi / definition->period : 0.0f;
  Vec3 local = beam;
  // A zero axis gives no rotation to build, so the beam stays as it was stored.
  if (Vec3LengthSq(axis) > 0.0f) QuatRotateVec3(&local, QuatFromAxisAngle(axis, turn), beam);
  Vec3 world;
  FrameRotateToWorld(&world, Owner(), local);
  return world;
}

void GyroEmitter::Update(int32_t frameNumber, float dt, const char* pass) {
  // Time advances only when BeginUpdate accepts the call, so a refused one does not turn the gyro.
  if (!BeginUpdate(frameNumber, pass)) return;
  time += dt;
  Vec3 at;
  // Position and orientation are rebuilt from the stored local values at every step, so no error
  // builds up in the frame.
  FrameLocalToWorldPoint(&at, Owner(), localPosition);
  FrameSetPosition(&turning, WorldFrame(), at);
  FrameSetOrientation(&turning, WorldFrame(), QuatFromLookAt(WorldBeamDirection(), kGyroUp));
}

void StartGyroFX(const char* object, const char* script, const char* effect, const char* p1, const char* p2,
                 const char* p3) {
  if (!EffectListsReady("StartGyroFX") || !GenManagerList || !object || !effect || !p1) return;
  FXGenManager* manager = GenManagerList->FindManager(GyroFXGenerator::kManagerName);
  FXGenerator* found = manager ? manager->FindGenerator(effect) : nullptr;
  // The class name is checked because the generator is cast to GyroFXGenerator below.
  if (!found || std::string(found->GetClassName()) != "GyroFXGenerator") return;
  MeshNode* node = FindObjectByName(object);
  MeshNode* origin = *p1 ? FindObjectFrameByName(LevelRenderObject, p1) : nullptr;
  if (!node || !origin) return;
  MeshNode* towards = p2 && *p2 ? FindObjectFrameByName(LevelRenderObject, p2) : nullptr;
  MeshNode* about = p3 && *p3 ? FindObjectFrameByName(LevelRenderObject, p3) : nullptr;
  const Vec3 at = shot::WorldPosition(&origin->frame);
  // A p2 that is named but not found also gives the default direction, as does p3 for the axis.
  const Vec3 beam = towards ? shot::Unit(shot::Sub(shot::WorldPosition(&towards->frame), at)) : kDefaultBeam;
  const Vec3 axis = about ? shot::Unit(shot::Sub(shot::WorldPosition(&about->frame), at)) : kDefaultAxis;
  // The pass code is the first two characters of the object's name: "AB_lamp" gives "AB". The
  // inner test avoids reading past the end of an empty name.
  const char code[3] = {object[0], object[0] ? object[1] : '\0', '\0'};
  GyroEmitter* e = static_cast<GyroFXGenerator*>(found)->CreateEmitter(script, code, node->mesh, &node->frame, at,
                                                                       beam, axis);
  // Recorded only once the emitter exists, because the record's id is written into it for the
  // destructor to remove.
  if (e && FxReplayListInstance)
    FxReplayListInstance->AddGyro(object, script, effect, p1, p2 ? p2 : "", p3 ? p3 : "", &e->replayId);
}
