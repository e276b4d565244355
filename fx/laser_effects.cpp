// Laser beams; see laser_effects.h.
#include "fx/laser_effects.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "fx/effect_material.h"
#include "fx/fx_replay_list.h"
#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/halo_lights.h"
#include "fx/pass_codes.h"
#include "math/collision/last_hit.h"
#include "math/collision/perso_segment_queries.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/ascii.h"
#include "platform/random.h"
#include "resources/gen_file.h"
#include "resources/level/level_tables.h"
#include "resources/level/object_queries.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "render/textured_quad.h"
#include "shell/debug_stream.h"
#include "view/projection/view_projection.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"

#include <cmath>
#include <cstring>

namespace {

// Builds, updates, draws and gives back straight beams that end at the first thing their ray
// meets. Definitions become generators; a spawn goes through Start, which takes a pooled beam from
// the list, then adds the pointer sprite and the halos. Drawing the list drives the rest: a beam
// is updated first, so its length has been measured before its quads are built. The global LastHit
// carries a ray test's result to the code that reads the surface normal, so it must be read before
// another test replaces it. Beams go back to the pool through Release, which also drops their
// halos and materials.
constexpr float kRayStartOffset = 0.6f;
constexpr float kScrollRate = 90.0f;
constexpr float kScrollWrap = 100.0f;
constexpr float kPointerDepthBias = -4.0f;
constexpr const char* kLaserFile = "Laser.GEN";
const Vec3 kUp{0.0f, -1.0f, 0.0f};

Vec3 Add3(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub3(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scale3(const Vec3& a, float k) { return Vec3{a.x * k, a.y * k, a.z * k}; }
float Length3(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// A zero vector comes back unchanged instead of dividing by zero; (0, 0, 5) gives (0, 0, 1). A
// beam whose two ends coincide thus has a zero direction, and Draw skips it because its length is
// 0.
Vec3 Unit3(const Vec3& a) {
  const float l = Length3(a);
  return l > 0.0f ? Scale3(a, 1.0f / l) : a;
}

// Null when there is no registry, no list of that name, or a list of another type; callers test
// for it, so lasers also work without halos.
HaloLightFXList* HaloList() {
  return FXListRegistryInstance ? dynamic_cast<HaloLightFXList*>(FXListRegistryInstance->FindList(HaloLightFXList::kName))
                                : nullptr;
}

// The world normal of the face LastHit names: a character's skin face, or
// a level object's face turned by the object. False when unknown.
bool LastHitNormal(Vec3* out) {
  if (LastHit.kind == kLastHitPerso) {
    if (!ValidPersoRow(LastHit.objectIndex)) return false;
    Perso& p = PersoTable[LastHit.objectIndex];
    // The node list is tested first, so the skin mesh is looked up only for a character whose
    // model has nodes.
    const CompiledMesh* mesh = p.model.nodes.empty() ? nullptr : PersoSkinMesh(p);
    if (!mesh) return false;
    GetFaceNormalWorld(out, p.model, *mesh, LastHit.faceIndex);
    return true;
  }
  if (LastHit.objectIndex < 0 || size_t(LastHit.objectIndex) >= LevelObjectList.size()) return false;
  MeshNode* node = LevelObjectList[LastHit.objectIndex].node;
  if (!node || !node->mesh) return false;
  const CompiledMesh& mesh = *node->mesh;
  if (LastHit.faceIndex < 0 || size_t(LastHit.faceIndex) >= mesh.facePlanes.size()) return false;
  // The stored plane normal is in the mesh's own space. Only the rotation of the node's frame
  // matters here, since a normal has no position.
  FrameRotateToWorld(out, &node->frame, mesh.facePlanes[LastHit.faceIndex].normal);
  return true;
}

// Places a halo at a world point (and direction) in its own frame's space.
void PlaceHalo(HaloInstance* halo, const Vec3& at, const Vec3* towards) {
  if (!halo) return;
  if (halo->frame) {
    TransformPointBetweenFrames(&halo->position, halo->frame, WorldFrame(), at);
    if (towards) RotateDirBetweenFrames(&halo->direction, halo->frame, WorldFrame(), *towards);
  } else {
    halo->position = at;
    if (towards) halo->direction = *towards;
  }
  if (towards) halo->flags |= kHaloOneSided;
}

void DrawQuad(const Vec3 (&corners)[4], const Vec2 (&uvs)[4], float alpha, Material* material, float bias) {
  TexturedQuad quad;
  for (int i = 0; i < 4; ++i) {
    quad.vertices[i].worldPosition = corners[i];
    quad.vertices[i].uv0 = uvs[i];
  }
  // White with only the alpha varying, so the beam and its pointer fade without being tinted.
  quad.colour = Vec4{1.0f, 1.0f, 1.0f, alpha};
  quad.material = material;
  quad.DrawFxPolygon(bias);
}

}  // namespace

void LaserInstance::SetAlpha(float value) {
  alpha = value;
  if (beginHalo) beginHalo->intensity = value;
  if (endHalo) endHalo->intensity = value;
}

void LaserInstance::SetPointer(Material* newMaterial, float newWidth, float newHeight) {
  HoldEffectMaterial(pointerMaterial, newMaterial);
  pointerWidth = newWidth;
  pointerHeight = newHeight;
}

void LaserInstance::SetBeam(const Vec3& from, const Vec3& to, bool endless) {
  if (!manual) return;
  start = from;
  end = to;
  const Vec3 v = Sub3(to, from);
  // An endless beam gets exactly kLaserEndless, however near `to` is. Draw compares against that
  // value to leave out the pointer, and stretches the beam to 10000 units along the direction.
  length = endless ? kLaserEndless : Length3(v);
  direction = Unit3(v);
  // Read only when something was hit, since for an endless beam LastHit does not describe its end.
  if (!endless) LastHitNormal(&hitNormal);
  PlaceHalo(beginHalo, start, &direction);
  PlaceHalo(endHalo, end, nullptr);
}

void LaserInstance::WorldPlacement(Vec3* worldStart, Vec3* worldDirection) const {
  // A manual beam is already in world space even when it has a frame; converting it again would
  // displace it. Otherwise start and direction are local to the frame, so the beam moves with it,
  // and the direction is made unit length again in case the frame scales.
  if (frame && !manual) {
    FrameLocalToWorldPoint(worldStart, frame, start);
    FrameRotateToWorld(worldDirection, frame, direction);
    *worldDirection = Unit3(*worldDirection);
  } else {
    *worldStart = start;
    *worldDirection = direction;
  }
}

void LaserInstance::Update(int32_t frameNumber, float dt) {
  // The list may be drawn several times in one frame, once per pass. Without this test the texture
  // would scroll faster and the ray period run out sooner with each extra pass.
  if (frameNumber == lastFrame) return;
  lastFrame = frameNumber;
  // Scaling the step by vScale keeps the pattern's speed along the beam independent of the texture
  // density: it travels 90 units per unit of dt. With vScale 0.5 and dt 0.02 the offset drops by
  // 0.9, which is 1.8 units of beam.
  vOffset -= dt * vScale * kScrollRate;
  if (vOffset > kScrollWrap) vOffset -= kScrollWrap;
  ++updateCounter;
  // The owner of a manual beam sets its ends and halos through SetBeam, so only the scroll above
  // applies to it.
  if (manual) return;
  Vec3 p, d;
  WorldPlacement(&p, &d);
  // A period of 0 or less would divide by zero: such a laser tests every
  // update.
  const uint32_t every = period > 0 ? uint32_t(period) : 1u;
  // With a period of 4, the ray is cast when the counter is a multiple of 4, and the last length
  // serves in between. A negative length means not yet measured and forces a test at once, so a
  // new beam has a length before its first drawing.
  if (updateCounter % every == 0 || length < 0.0f) {
    // The ray starts a little ahead of the beam's origin, so it does not stop on geometry closer
    // than that, such as whatever emits the beam.
    const Vec3 from = Add3(p, Scale3(d, kRayStartOffset));
    const Vec3 to = Add3(p, Scale3(d, kLaserEndless));
    ++GlowRayTests;
    if (CollideSegmentWorldAndPersos(-1, &from, &to, 0, 1)) {
      end = LastHit.worldPoint;
      // Measured from the beam's origin, not from the start of the ray: a hit 5 units along the
      // ray gives a length of 5.6. Draw extrudes from the origin, so it needs the full distance.
      length = Length3(Sub3(end, p));
      LastHitNormal(&hitNormal);
    } else {
      length = kLaserEndless;
    }
  }
  // Halos are placed on updates without a ray test too, so the one at the start keeps up with a
  // moving frame.
  const Vec3 haloStart = Add3(p, Scale3(d, kRayStartOffset));
  PlaceHalo(beginHalo, haloStart, &d);
  PlaceHalo(endHalo, end, nullptr);
}

void LaserInstance::Draw() const {
  if (length == 0.0f) return;
  Vec3 p, d;
  WorldPlacement(&p, &d);
  const Vec3 l = Scale3(d, length);
  // The rotation turns local X and Y into two directions across the beam, and half the width and
  // height along them give the corners of its cross-section.
  const Quaternion q = QuatFromLookAt(l, kUp);
  Vec3 a, b;
  QuatRotateVec3(&a, q, Vec3{0.5f * width, 0.0f, 0.0f});
  QuatRotateVec3(&b, q, Vec3{0.0f, 0.5f * height, 0.0f});
  const Vec3 ring[4] = {Add3(Sub3(p, a), b), Add3(Add3(p, a), b), Sub3(Add3(p, a), b), Sub3(Sub3(p, a), b)};
  Vec3 far[4];
  for (int i = 0; i < 4; ++i) far[i] = Add3(ring[i], l);
  // Texture v grows with distance, so the pattern repeats along the beam instead of stretching:
  // offset 2, vScale 0.5 and length 10 run from 2 to 7.
  const float v0 = vOffset, v1 = vOffset + vScale * length;
  const float u[4] = {0.0f, 1.0f, 1.0f, 0.0f};
  // The four sides of a box around the beam: (Q3 Q0 P0 P3), (Q0 Q1 P1 P0)...
  for (int side = 0; side < 4; ++side) {
    // Neighbouring corners make one side, and adding 3 modulo 4 steps back by one: side 0 joins
    // corners 3 and 0, side 1 joins 0 and 1. Across the side, u runs 0 to 1 or back, so adjacent
    // sides meet at the same u.
    const int i = (side + 3) % 4, j = side;
    const Vec3 corners[4] = {far[i], far[j], ring[j], ring[i]};
    const Vec2 uvs[4] = {{u[i], v1}, {u[j], v1}, {u[j], v0}, {u[i], v0}};
    DrawQuad(corners, uvs, alpha, material, 0.0f);
  }
  // A miss stores exactly kLaserEndless, so this leaves the sprite out when there is no surface to
  // lay it on.
  if (length < kLaserEndless && pointerMaterial) {
    // Facing the sprite along the hit normal lays it flat on the surface, whatever the beam's
    // angle.
    const Quaternion qp = QuatFromLookAt(hitNormal, kUp);
    Vec3 ha, hb;
    QuatRotateVec3(&ha, qp, Vec3{0.5f * pointerWidth, 0.0f, 0.0f});
    QuatRotateVec3(&hb, qp, Vec3{0.0f, 0.5f * pointerHeight, 0.0f});
    const Vec3 corners[4] = {Add3(Sub3(end, ha), hb), Add3(Add3(end, ha), hb), Sub3(Add3(end, ha), hb),
                             Sub3(Sub3(end, ha), hb)};
    const Vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    // The sprite lies in the plane of the surface, so it needs a depth bias to keep the two from
    // competing for the same depth; the beam's sides pass 0.
    DrawQuad(corners, uvs, alpha, pointerMaterial, kPointerDepthBias);
  }
}

LaserGenManager::LaserGenManager() {
  // Fetched before the definitions are read, because halo names are turned into generator pointers
  // while the file is being walked.
  auto* halos = GenManagerList ? GenManagerList->FindManager(HaloGenManager::kName) : nullptr;
  const std::string path = std::string(kEffectFileFolder) + kLaserFile;
  ReadEffectDefinitions(*this, EffectFileLayout{kLaserFile, "LASER", SectionWalk::kConsecutive, false}, &mapDir,
                        [halos, &path](FXGenerator& g, GenFile& file) {
                          auto& l = static_cast<LaserGenerator&>(g);
                          l.texture = file.GetString("Texture", "");
                          std::string word = file.GetString("Transp", "ADD");
                          UpperCaseAscii(word);
                          l.blend = BlendWordFromText(word.c_str());
                          l.pointer = file.GetString("Pointer", "");
                          word = file.GetString("PointerTransp", "ADD");
                          UpperCaseAscii(word);
                          l.pointerBlend = BlendWordFromText(word.c_str());
                          l.alpha = file.GetFloat("Alpha", 1.0f);
                          l.vScale = file.GetFloat("VScale", 0.0f);
                          l.sizeX = file.GetFloat("SizeX", 0.0f);
                          l.sizeY = file.GetFloat("SizeY", 0.0f);
                          l.pointerSizeX = file.GetFloat("PointerSizeX", 0.0f);
                          l.pointerSizeY = file.GetFloat("PointerSizeY", 0.0f);
                          l.colChecker = file.GetInt("ColChecker", 0);
                          l.fixedDirection = Unit3(ReadEffectVector(file, "DirGenere", "X_:0.0_Y_:1.0_Z_:0.0"));
                          l.automatic = file.GetInt("GenerAuto", 1);
                          std::string dir = file.GetString("GenereDir", "REBOND");
                          UpperCaseAscii(dir);
                          // Words other than SHOOT and NORMALE, including a missing one, select
                          // the bounce direction. It counts only when GenerAuto is not 0;
                          // otherwise Generate uses the fixed DirGenere vector.
                          l.direction = dir == "SHOOT" ? kGenereShoot : dir == "NORMALE" ? kGenereNormal : kGenereBounce;
                          for (int end = 0; end < 2; ++end) {
                            const char* key = end ? "HaloEnd" : "HaloBegin";
                            std::string name = file.GetString(key, "");
                            if (name.empty()) continue;
                            UpperCaseAscii(name);
                            auto* halo = halos ? static_cast<HaloGenerator*>(halos->FindGenerator(name)) : nullptr;
                            // An unknown halo name is reported and leaves that end without a halo;
                            // the rest of the definition is still used.
                            if (!halo) DebugStream << BadReferenceText(path, key, name) << '\n';
                            (end ? l.haloEnd : l.haloBegin) = halo;
                          }
                        });
}

FXGenerator* LaserGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new LaserGenerator(generatorName);
  generator->manager = this;
  return generator;
}

// Positions and directions come in as world values; AddLaser converts them to the frame. Settings
// are applied after AddLaser, because it resets the pooled beam to defaults. Null when the laser
// list does not exist.
LaserInstance* LaserGenerator::Start(const FXSpawnInfo& info, const Vec3& towards) {
  auto* list = FXListRegistryInstance ? dynamic_cast<LasersFXList*>(FXListRegistryInstance->FindList(LasersFXList::kName))
                                      : nullptr;
  if (!list) return nullptr;
  const std::string& dir = manager ? manager->mapDir : kNoMapDir;
  Material* beam = GetEffectMaterial(dir, texture, blend, kBeamMaterialFlags);
  Material* pointerMaterial = GetEffectMaterial(dir, pointer, pointerBlend);
  LaserInstance* laser =
      list->AddLaser(info.position, Unit3(towards), info.frameNode, beam, sizeX, sizeY, info.passCode.c_str());
  laser->SetAlpha(alpha);
  laser->period = colChecker;
  laser->vScale = vScale;
  laser->SetPointer(pointerMaterial, pointerSizeX, pointerSizeY);
  if (HaloLightFXList* halos = HaloList()) {
    for (int which = 0; which < 2; ++which) {
      HaloGenerator* g = which ? haloEnd : haloBegin;
      if (!g) continue;
      // The beam keeps a plain pointer to a halo that is filed in the halo list, so Release has to
      // take it out of that list.
      HaloInstance* halo = g->CreateInstance();
      (which ? laser->endHalo : laser->beginHalo) = halo;
      halos->AddHalo(halo, info.passCode.c_str());
    }
    // Repeated because the first call ran before the halos were attached and could not reach them.
    laser->SetAlpha(alpha);
  }
  return laser;
}

void LaserGenerator::Generate(FXSpawnInfo* info) {
  if (!info) return;
  // The owner is set after Start, since AddLaser clears it. It is what lets DetachModel find the
  // beam.
  if (LaserInstance* laser = Start(*info, automatic ? info->Direction(direction) : fixedDirection))
    laser->ownerModel = info->ownerModel;
}

// `to` gives only the direction: the ray test sets the length, so the beam runs on past `to` until
// it hits something. No owner model is set here, so such a beam is detached by its frame.
LaserInstance* LaserGenerator::CreateLaser(Frame* frame, const Vec3& from, const Vec3& to, const char* pass) {
  FXSpawnInfo info;
  info.position = from;
  info.frameNode = frame;
  info.passCode = pass ? pass : "XX";
  return Start(info, Sub3(to, from));
}

LasersFXList::~LasersFXList() {
  while (groups) {
    LaserGroup* group = groups;
    groups = group->next;
    while (LaserInstance* laser = group->head) {
      // The next beam is taken first, because Release reuses the link for the pool.
      group->head = laser->next;
      Release(laser);
    }
    delete group;
  }
  // Emptied last, since the groups' beams were moved into it just above.
  while (pool) {
    LaserInstance* next = pool->next;
    delete pool;
    pool = next;
  }
}

LaserInstance* LasersFXList::AddLaser(const Vec3& from, const Vec3& towards, Frame* frame, Material* beam, float width,
                                      float height, const char* pass) {
  char code[3];
  CopyPassCode(code, pass);
  LaserGroup* group = groups;
  // A group is matched on both codes. New groups keep the default blank second code, so beams with
  // the same pass code share one group.
  while (group && !(std::strcmp(group->passCode, code) == 0 && std::strcmp(group->secondCode, "  ") == 0))
    group = group->next;
  if (!group) {
    group = new LaserGroup;
    std::memcpy(group->passCode, code, sizeof code);
    group->next = groups;
    groups = group;
    ++groupCount;
  }
  LaserInstance* laser = pool;
  if (laser) {
    pool = laser->next;
  } else {
    laser = new LaserInstance;
  }
  // A pooled beam still holds values from its last use, so the state is set again here before it
  // is filed.
  laser->manual = 0;
  laser->ownerModel = nullptr;
  laser->holder = nullptr;
  laser->frame = frame;
  if (frame) {
    TransformPointBetweenFrames(&laser->start, frame, WorldFrame(), from);
    Vec3 d;
    RotateDirBetweenFrames(&d, frame, WorldFrame(), towards);
    laser->direction = Unit3(d);
  } else {
    laser->start = from;
    laser->direction = Unit3(towards);
  }
  laser->alpha = 1.0f;
  laser->vScale = 1.0f;
  // Marks the length as unmeasured, which makes the first Update cast a ray whatever the period.
  laser->length = -1.0f;
  laser->vOffset = 0.0f;
  laser->width = width;
  laser->height = height;
  HoldEffectMaterial(laser->material, beam);
  HoldEffectMaterial(laser->pointerMaterial, nullptr);
  laser->pointerWidth = laser->pointerHeight = 0.0f;
  laser->beginHalo = laser->endHalo = nullptr;
  // A random starting count spreads the ray tests of beams started together over different frames.
  laser->updateCounter = uint32_t(platform::Rand());
  laser->period = 4;
  laser->lastFrame = -1;
  laser->replayId = -1;
  laser->next = group->head;
  group->head = laser;
  ++group->count;
  return laser;
}

// The caller must have unlinked the beam from its group and lowered the count, because its link is
// overwritten here to join the pool.
void LasersFXList::Release(LaserInstance* laser) {
  if (HaloLightFXList* halos = HaloList()) {
    halos->RemoveHalo(laser->beginHalo);
    halos->RemoveHalo(laser->endHalo);
  }
  laser->beginHalo = laser->endHalo = nullptr;
  HoldEffectMaterial(laser->material, nullptr);
  HoldEffectMaterial(laser->pointerMaterial, nullptr);
  if (FxReplayListInstance) FxReplayListInstance->RemoveById(laser->replayId);
  laser->replayId = -1;
  // Cleared only if it still points at this beam; the holder may have moved on to another one.
  if (laser->holder && *laser->holder == laser) *laser->holder = nullptr;
  laser->holder = nullptr;
  laser->next = pool;
  pool = laser;
}

// The beam is searched for by address, so one that is already in the pool is not released twice;
// it simply gives false.
bool LasersFXList::RemoveLaser(LaserInstance* laser) {
  if (!laser) return false;
  for (LaserGroup* g = groups; g; g = g->next)
    for (LaserInstance** link = &g->head; *link; link = &(*link)->next) {
      if (*link != laser) continue;
      *link = laser->next;
      --g->count;
      Release(laser);
      return true;
    }
  return false;
}

// No model detaches nothing: the lasers that belong to none (the hero's
// sight, the scripts' beams) are not anyone's.
void LasersFXList::DetachModel(CompiledMesh* model, float) {
  if (model) ReleaseFollowing(model, nullptr);
}

// No frame detaches nothing: lasers without a frame stand in the world.
void LasersFXList::DetachNode(Frame* node, float) {
  if (node) ReleaseFollowing(nullptr, node);
}

// A null argument switches its test off, so beams without an owner or a frame are not swept up by
// a null match. After a removal the link already leads to the next beam and must not advance, or
// that one would be skipped.
void LasersFXList::ReleaseFollowing(const CompiledMesh* model, const Frame* node) {
  for (LaserGroup* g = groups; g; g = g->next) {
    LaserInstance** link = &g->head;
    while (LaserInstance* laser = *link) {
      const bool follows = (model && laser->ownerModel == model) || (node && laser->frame == node);
      if (!follows) {
        link = &laser->next;
        continue;
      }
      *link = laser->next;
      --g->count;
      Release(laser);
    }
  }
}

int LasersFXList::LaserCount() const {
  int n = 0;
  for (LaserGroup* g = groups; g; g = g->next) n += g->count;
  return n;
}

// Updating happens here too, so without a current view the beams neither scroll nor cast rays.
void LasersFXList::Draw(int32_t frameNumber, float dt, const char*) {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  UseViewForEffects(*view);
  for (LaserGroup* g = groups; g; g = g->next) {
    g->frameNumber = frameNumber;
    for (LaserInstance* laser = g->head; laser; laser = laser->next) {
      laser->Update(frameNumber, dt);
      laser->Draw();
    }
  }
}
