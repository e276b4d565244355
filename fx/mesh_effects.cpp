// Mesh effects; see mesh_effects.h.
#include "fx/mesh_effects.h"

#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/pass_codes.h"
#include "fx/wall_hit_table.h"
#include "math/quaternion.h"
#include "render/draw_flags.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "resources/gen_file.h"
#include "resources/level/object_queries.h"
#include "resources/scene/mesh_object.h"
#include "resources/scene/object_models.h"
#include "view/projection/view_projection.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "weapons/def_lists.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// The materials' own alpha while the vertex colours carry the real one:
// just below 1, so that the faces are drawn translucent.
constexpr float kVertexAlphaMaterial = 0.00999999f;
// The layer material's flags besides its blend word.
constexpr uint32_t kLayerMaterialFlags = 0x2000;
// One of these two goes with the layer flags, never both: 0x2008 for a tiled layer, 0x2010 for a
// clamped one.
constexpr uint32_t kLayerTiled = 0x8;
constexpr uint32_t kLayerClamped = 0x10;
// Thrown meshes collide with the level and report their hits.
constexpr int kThrownBodyFlags = 3;

// Effects use a single mesh: that of the first node present, which may itself be null. Later nodes
// are not looked at, even if the first has no mesh.
CompiledMesh* FirstMesh(MeshObject* model) {
  if (!model) return nullptr;
  for (auto& node : model->nodes)
    if (node) return node->mesh;
  return nullptr;
}

// The next link is read before the delete, since it lies in the instance being freed. The head is
// taken by reference and ends as null.
void DeleteChain(MeshInstance*& chain) {
  while (chain) {
    MeshInstance* next = chain->next;
    delete chain;
    chain = next;
  }
}

// Each component is mapped by 2r - 1, so a draw of 0.75 gives 0.5. Separate statements fix the
// order of the three draws, which constructor arguments would not. The vector is not brought to
// length 1.
Vec3 RandomAxis() {
  const float x = 2.0f * EffectRandom() - 1.0f;
  const float y = 2.0f * EffectRandom() - 1.0f;
  const float z = 2.0f * EffectRandom() - 1.0f;
  return Vec3{x, y, z};
}

}  // namespace

// ---- instances ----

MeshInstance::~MeshInstance() {
  // The model is given back under the same kind it was referenced with, so `kind` must not change
  // while a model is held.
  if (model && ObjectModelCacheInstance) ObjectModelCacheInstance->ReleaseModel(model, int(kind));
  SetLayerMaterial(nullptr);
}

// Serves both new instances and ones taken from the pool, so whatever an earlier life left behind
// has to be reset here: flags, times, scrolling, layer, model. Anything the generator adds, such
// as the layer or the scroll speeds, must therefore be set after this call.
void MeshInstance::Setup(MeshObject* newModel, Frame* placement, Frame* attach, uint32_t newKind, float appear,
                         float stay, float disappear, uint32_t newFlags) {
  flags = newFlags;
  attachFrame = attach;
  MeshObject* previous = model;
  // The old kind is saved before it is overwritten, because the old model has to be released under
  // it.
  const uint32_t previousKind = kind;
  kind = newKind;
  appearLeft = appearTotal = appear;
  stayLeft = stay;
  disappearLeft = disappearTotal = disappear;
  for (int i = 0; i < kScrollCount; ++i) scrollOffset[i] = scrollSpeed[i] = 0.0f;
  SetLayerMaterial(nullptr);
  model = newModel;
  if (ObjectModelCacheInstance) {
    // The new model is referenced before the old one is released. A pooled instance often gets the
    // same model again, and its count must not touch zero in between.
    if (newModel) ObjectModelCacheInstance->AddRefModel(newModel, int(newKind));
    if (previous) ObjectModelCacheInstance->ReleaseModel(previous, int(previousKind));
  }
  FrameAssign(&frame, placement ? *placement : *WorldFrame());
  if (attach) FrameSetParent(&frame, attach, true);
}

// The old parent is left before the new one is taken; null only detaches. ReleaseInstance relies
// on this to cut a mesh loose.
void MeshInstance::AttachToFrame(Frame* attach) {
  if (attachFrame) FrameDetach(&frame, true);
  attachFrame = attach;
  if (attach) FrameSetParent(&frame, attach, true);
}

void MeshInstance::SetLayerMaterial(Material* material) {
  // Setting the same material again changes no count. Otherwise the instance takes a reference of
  // its own and gives up the one on the old layer.
  if (material == layerMaterial) return;
  if (MaterialCacheInstance) {
    if (material) MaterialCacheInstance->AddRef(material);
    if (layerMaterial) MaterialCacheInstance->Release(layerMaterial);
  }
  layerMaterial = material;
}

// Runs the clocks in the order appear, stay, disappear and returns the time step that the derived
// classes use for scale, turn and body. They must use this result and not their own `dt`.
float MeshInstance::Update(float dt) {
  for (int i = 0; i < kScrollCount; ++i) {
    scrollOffset[i] += dt * scrollSpeed[i];
    if (scrollOffset[i] > kMeshScrollWrap) scrollOffset[i] -= kMeshScrollWrap;
  }
  // Endless meshes leave after the scrolling, so their textures still move while their clocks
  // stand still.
  if (flags & kMeshEffectEndless) return dt;
  float r = dt;
  if (appearLeft > 0.0f) {
    const float before = appearLeft;
    appearLeft -= r;
    if (appearLeft < 0.0f) {
      r = before;
      appearLeft = 0.0f;
    }
  }
  if (stayLeft > 0.0f && !(appearLeft > 0.0f)) {
    const float before = stayLeft;
    stayLeft -= r;
    if (stayLeft < 0.0f) {
      r = before;
      stayLeft = 0.0f;
    }
  }
  // The fade-out clock is not touched while any stay is left.
  if (stayLeft > 0.0f) return r;
  const float before = disappearLeft;
  disappearLeft -= r;
  if (disappearLeft < 0.0f) {
    r = before;
    disappearLeft = 0.0f;
  }
  return r;
}

// Derived from the clocks alone, so it is right at any moment between updates. With an appear time
// of 2 and 0.5 left it gives 0.75; with a disappear time of 2 and 0.5 left, 0.25. Each division is
// reached only when its clock is above 0, which needs a total above 0.
float MeshInstance::Alpha() const {
  if (flags & kMeshEffectEndless) return 1.0f;
  if (appearLeft > 0.0f) return 1.0f - appearLeft / appearTotal;
  if (stayLeft > 0.0f) return 1.0f;
  if (disappearLeft > 0.0f) return disappearLeft / disappearTotal;
  return 0.0f;
}

// Scrolls by handing the renderer shifted copies of the texture coordinates; the mesh itself is
// shared through the cache and must stay unchanged. It has to run right before DrawMesh, since the
// arrays are already given back when it returns.
void MeshInstance::ApplyTileScroll() {
  if (!(flags & (kMeshScrollLayer1 | kMeshScrollLayer2)) || !UVArrayPool) return;
  const CompiledMesh* mesh = FirstMesh(model);
  if (!mesh) return;
  // There is one coordinate per face corner: 12 faces need 36.
  const uint32_t m = mesh->faceCount * 3;
  if (m == 0) return;
  Vec2* a = UVArrayPool->Get(m);
  Vec2* b = a;
  // A second array is taken only when both layers scroll. If just one does, `a` and `b` are the
  // same array, and the copy below is made once.
  if (flags & kMeshScrollLayer2) b = (flags & kMeshScrollLayer1) ? UVArrayPool->Get(m) : a;
  // A mesh may hold fewer coordinates than corners; the rest read as (0, 0) instead of running
  // past the end.
  const size_t own = std::min<size_t>(m, mesh->cornerUVs.size());
  for (uint32_t i = 0; i < m; ++i) {
    const Vec2 uv = i < own ? mesh->cornerUVs[i] : Vec2{0.0f, 0.0f};
    a[i] = uv;
    if (b != a) b[i] = uv;
  }
  for (uint32_t i = 0; i < m; ++i) {
    if (flags & kMeshScrollU1) a[i].x += scrollOffset[kScrollU1];
    if (flags & kMeshScrollV1) a[i].y += scrollOffset[kScrollV1];
    if (flags & kMeshScrollU2) b[i].x += scrollOffset[kScrollU2];
    if (flags & kMeshScrollV2) b[i].y += scrollOffset[kScrollV2];
  }
  // The arrays are only marked free: they keep their contents until the
  // next draw takes them.
  if (flags & kMeshScrollLayer1) {
    GlobalMeshRenderer.texCoordSource[0] = a;
    UVArrayPool->GiveBack(a);
  }
  if (flags & kMeshScrollLayer2) {
    GlobalMeshRenderer.texCoordSource[1] = b;
    UVArrayPool->GiveBack(b);
  }
}

// Carries the fade in the vertex colours, so instances sharing one model can each have their own
// alpha. It needs `list`, set by File, because the colour array comes from that list's pool.
void MeshInstance::Draw() {
  ViewProjection* view = CurrentViewProjection;
  CompiledMesh* mesh = FirstMesh(model);
  if (!view || !mesh || !list) return;
  Frame placed;
  GetPlacement(&placed);
  if (view->TestOrientedBox(&placed, MeshBoundingBox(*mesh)) == kOutsideView) return;

  // The larger of the two counts is taken so that the array covers whatever the renderer indexes;
  // a count of 0 still gets one entry.
  const int n = std::max(CountObjectLitVertices(*model), mesh->litVertexCount);
  uint32_t* colours = list->colourPool.Get(uint32_t(std::max(n, 1)));
  const float a = Alpha();
  // Clamps to 0..255 and cuts off the fraction: an alpha of 0.5 gives 127, so the plain colour is
  // 0x7FFFFFFF, white with about half alpha.
  const auto byte = [](float v) { return std::min(255u, uint32_t(std::max(0.0f, v) * 255.0f)); };
  const uint32_t plain = (byte(a) << 24) | 0xFFFFFFu;
  std::fill(colours, colours + std::max(n, 1), plain);
  // Faces seen head on keep their alpha and those seen edge on vanish. The view direction is
  // brought into the mesh's own space once, which spares turning each normal into the world.
  if (flags & kMeshAlphaByViewAngle) {
    Vec3 forward, axis;
    FrameRotateToWorld(&forward, &view->viewFrame, Vec3{0.0f, 0.0f, 1.0f});
    RotateDirBetweenFrames(&axis, &placed, WorldFrame(), forward);
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Taking the length out removes the scale of the placement, so the dot product with a unit
    // normal is a cosine.
    if (length > 0.0f) axis = Vec3{axis.x / length, axis.y / length, axis.z / length};
    for (int j = 0; j < mesh->litVertexCount && j < n; ++j) {
      const size_t k = size_t(j) < mesh->litVertexNormal.size() ? mesh->litVertexNormal[size_t(j)] : 0;
      // A vertex without a usable normal keeps the plain colour filled in above.
      if (k >= mesh->litNormals.size()) continue;
      const Vec4& N = mesh->litNormals[k];
      const float c = std::fabs(N.x * axis.x + N.y * axis.y + N.z * axis.z);
      // The cube sharpens the fall-off: a cosine of 0.5 leaves 0.125 of the alpha, which is byte
      // 31 at full alpha.
      colours[j] = (byte(c * c * c * a) << 24) | 0xFFFFFFu;
    }
  }
  // These materials belong to the model, not to the instance, so the changes outlast this draw.
  // That is why nothing particular to one instance, such as its alpha, is written here.
  for (Material* material : mesh->materials) {
    if (!material) continue;
    material->flags |= kind;
    material->diffuse.w = kVertexAlphaMaterial;
    material->alphaReference = 0;
  }
  ApplyTileScroll();
  // The colours, the scrolled coordinates and the layer are passed through the global renderer, so
  // they must be set before DrawMesh. The colour array goes back to the pool only after it.
  GlobalMeshRenderer.vertexColors = colours;
  if (layerMaterial) GlobalMeshRenderer.secondMaterial = layerMaterial;
  GlobalMeshRenderer.DrawMesh(*view, &placed, *mesh, kDrawPlainMesh, 0);
  list->colourPool.GiveBack(colours);
}

// Turns start and end values into speeds over the whole life: a scale from 1 to 3 over 4 seconds
// grows by 0.5 a second. A life of 0 gets speed 0 instead of a division by zero.
void AnimatedMeshInstance::Setup(MeshObject* newModel, Frame* placement, Frame* attach, uint32_t newKind,
                                 float appear, float stay, float disappear, float scaleStart, float scaleEnd,
                                 float turnStart, float turnEnd) {
  MeshInstance::Setup(newModel, placement, attach, newKind, appear, stay, disappear, 0);
  const float total = disappear + stay + appear;
  scale = scaleStart;
  turn = turnStart;
  scaleSpeed = total > 0.0f ? (scaleEnd - scaleStart) / total : 0.0f;
  turnSpeed = total > 0.0f ? (turnEnd - turnStart) / total : 0.0f;
}

float AnimatedMeshInstance::Update(float dt) {
  const float r = MeshInstance::Update(dt);
  scale += r * scaleSpeed;
  turn += r * turnSpeed;
  return r;
}

// Starts each time from the stored frame and changes only `out`, so scale and turn do not pile up
// from draw to draw. The turn is about the mesh's own Z axis. A scale of exactly 0 is placed as 1.
void AnimatedMeshInstance::GetPlacement(Frame* out) {
  FrameAssign(out, frame);
  FrameSetScale(out, &frame, scale == 0.0f ? 1.0f : scale);
  FrameRotate(out, &frame, QuatFromAxisAngle(Vec3{0.0f, 0.0f, 1.0f}, turn));
}

// The base Setup gets an untouched frame and no parent, because the body and not `frame` says
// where a thrown mesh is. Gravity and friction here are defaults, pointing down along plus Y,
// which ThrowMesh replaces afterwards.
void PhysicsMeshInstance::Setup(MeshObject* newModel, float meshRadius, uint32_t newKind, float appear, float stay,
                                float disappear, float scaleStart, float scaleEnd, float mass, const Vec3& position,
                                const Vec3& velocity, const Quaternion& orientation, const Quaternion& spin,
                                float aeroResistance, int bodyFlags) {
  gravity = Vec3{0.0f, 500.0f, 0.0f};
  friction = rotationFriction = 0.8f;
  Frame placement;
  MeshInstance::Setup(newModel, &placement, nullptr, newKind, appear, stay, disappear, 0);
  scale = scaleStart;
  // The ratio lets the collision radius follow the scale: a radius of 30 at scale 2 gives 15, so
  // at scale 4 the body has a radius of 60. With a start scale of 0 the ratio, and so the radius,
  // stays 0.
  radiusRatio = scaleStart != 0.0f ? meshRadius / scaleStart : 0.0f;
  // A life of 0 has no speed: it keeps its start scale until the purge.
  const float total = disappear + stay + appear;
  scaleSpeed = total > 0.0f ? (scaleEnd - scaleStart) / total : 0.0f;
  DebrisBodySetup(&body, bodyFlags, mass, scaleStart * radiusRatio, position.x, position.y, position.z, velocity.x,
                  velocity.y, velocity.z, orientation.x, orientation.y, orientation.z, orientation.w, spin.x, spin.y,
                  spin.z, spin.w, aeroResistance);
  // A reused instance may still point to the listener of its last throw.
  body.impactListener = nullptr;
}

// The radius and the acceleration are refreshed before the step, so that the body moves with this
// frame's size and with the gravity last set on the instance. The extra turn is the identity
// quaternion, which adds no rotation.
float PhysicsMeshInstance::Update(float dt) {
  const float r = MeshInstance::Update(dt);
  scale += r * scaleSpeed;
  body.radius = scale * radiusRatio;
  body.acceleration = gravity;
  body.extraTurn = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
  DebrisBodyStep(&body, r, friction, rotationFriction);
  return r;
}

// Built from the world frame and the body alone; `frame` is not read.
void PhysicsMeshInstance::GetPlacement(Frame* out) {
  FrameSetScale(out, WorldFrame(), scale == 0.0f ? 1.0f : scale);
  FrameSetPosition(out, WorldFrame(), body.position);
  FrameSetOrientation(out, WorldFrame(), body.orientation);
}

// ---- the list ----

MeshFXList::~MeshFXList() {
  // Live meshes go through ReleaseInstance, which moves them into the free chains. The chains are
  // therefore deleted last, or those meshes would leak.
  while (groups) {
    MeshPassGroup* next = groups->next;
    while (MeshInstance* m = groups->head) {
      groups->head = m->next;
      ReleaseInstance(m);
    }
    delete groups;
    groups = next;
  }
  DeleteChain(freeAnimated_);
  DeleteChain(freePhysics_);
}

MeshPassGroup* MeshFXList::FindGroup(const char* code, const char* secondCode) const {
  for (MeshPassGroup* g = groups; g; g = g->next)
    if (SamePassPair(g->code, g->secondCode, code, secondCode))
      return g;
  return nullptr;
}

// Groups are made on first use and put at the front. PurgeDead leaves empty ones standing, so a
// pair of codes used again finds its old group.
MeshPassGroup* MeshFXList::GroupFor(const char* code, const char* secondCode) {
  if (MeshPassGroup* g = FindGroup(code, secondCode)) return g;
  auto* g = new MeshPassGroup;
  CopyPassCode(g->code, code);
  CopyPassCode(g->secondCode, secondCode);
  g->next = groups;
  groups = g;
  ++groupCount;
  return g;
}

// Puts the mesh at the head of its group, so the newest is updated and drawn first. An instance
// may be in one chain only, as `next` is shared by the groups and the pools.
void MeshFXList::File(MeshInstance* mesh, const char* code, const char* secondCode) {
  MeshPassGroup* g = GroupFor(code, secondCode);
  mesh->list = this;
  mesh->next = g->head;
  g->head = mesh;
  ++g->count;
}

AnimatedMeshInstance* MeshFXList::AddAnimatedMesh(MeshObject* model, Frame* placement, Frame* attach, uint32_t kind,
                                                  float appear, float stay, float disappear, float scaleStart,
                                                  float scaleEnd, float turnStart, float turnEnd, const char* code,
                                                  const char* secondCode) {
  // The cast holds because ReleaseInstance sorts instances into the chains by GetKind. The reused
  // one is unhooked before Setup, and File then overwrites its `next`.
  AnimatedMeshInstance* m = static_cast<AnimatedMeshInstance*>(freeAnimated_);
  if (m) {
    freeAnimated_ = m->next;
  } else {
    m = new AnimatedMeshInstance;
  }
  m->Setup(model, placement, attach, kind, appear, stay, disappear, scaleStart, scaleEnd, turnStart, turnEnd);
  File(m, code, secondCode);
  return m;
}

PhysicsMeshInstance* MeshFXList::AddPhysicsMesh(MeshObject* model, float meshRadius, uint32_t kind, float appear,
                                                float stay, float disappear, float scaleStart, float scaleEnd,
                                                float mass, const Vec3& position, const Vec3& velocity,
                                                const Quaternion& orientation, const Quaternion& spin,
                                                float aeroResistance, int bodyFlags, const char* code,
                                                const char* secondCode) {
  // Works like AddAnimatedMesh with the pool of thrown meshes; the two pools must not mix, as the
  // classes differ.
  PhysicsMeshInstance* m = static_cast<PhysicsMeshInstance*>(freePhysics_);
  if (m) {
    freePhysics_ = m->next;
  } else {
    m = new PhysicsMeshInstance;
  }
  m->Setup(model, meshRadius, kind, appear, stay, disappear, scaleStart, scaleEnd, mass, position, velocity,
           orientation, spin, aeroResistance, bodyFlags);
  File(m, code, secondCode);
  return m;
}

// Takes out a mesh before its time and returns 1 if it was found. OnRemove is not called here,
// unlike in PurgeDead. A pointer in no group, for instance to a mesh already purged, is only
// compared and gives 0.
int MeshFXList::RemoveMesh(MeshInstance* mesh) {
  if (!mesh) return 0;
  for (MeshPassGroup* g = groups; g; g = g->next) {
    // `link` points at the pointer leading to the current mesh, so the head and the middle of a
    // chain are unlinked the same way.
    for (MeshInstance** link = &g->head; *link; link = &(*link)->next) {
      if (*link != mesh) continue;
      *link = mesh->next;
      --g->count;
      ReleaseInstance(mesh);
      // The walk has to end here: the release has already reused `next` for the pool.
      return 1;
    }
  }
  return 0;
}

// The caller must have unlinked the mesh. Pooled instances keep their model and layer references
// until the next Setup or their destruction; the pools have no upper size.
void MeshFXList::ReleaseInstance(MeshInstance* mesh) {
  // A released instance no longer hangs under what it followed, which may
  // go before the pool does.
  mesh->AttachToFrame(nullptr);
  switch (mesh->GetKind()) {
    case kAnimatedMesh:
      mesh->next = freeAnimated_;
      freeAnimated_ = mesh;
      break;
    case kPhysicsMesh:
      mesh->next = freePhysics_;
      freePhysics_ = mesh;
      break;
    default:
      delete mesh;
      break;
  }
}

// Only advances the meshes. Finished ones stay in their groups, with an alpha of 0, until
// PurgeDead collects them.
void MeshFXList::Update(int32_t, float dt) {
  for (MeshPassGroup* g = groups; g; g = g->next)
    for (MeshInstance* m = g->head; m; m = m->next) m->Update(dt);
}

void MeshFXList::Draw(int32_t frameNumber, float, const char* pass) {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  // The view is set up once for all groups, before the first mesh is drawn.
  UseViewForEffects(*view);
  for (MeshPassGroup* g = groups; g; g = g->next) {
    if (!DrawnInPass(g->code, g->secondCode, pass)) continue;
    // Stamped for each group drawn in this pass, even one without meshes.
    g->lastFrame = frameNumber;
    for (MeshInstance* m = g->head; m; m = m->next) m->Draw();
  }
}

// The fade-out clock is the last to run, so it is the one that decides; endless meshes leave only
// through RemoveMesh or with the list.
bool MeshFXList::StillLives(const MeshInstance& m) const {
  return (m.flags & kMeshEffectEndless) || m.disappearLeft > 0.0f;
}

void MeshFXList::PurgeDead(int32_t, float) {
  for (MeshPassGroup* g = groups; g; g = g->next) {
    MeshInstance** link = &g->head;
    while (MeshInstance* m = *link) {
      if (StillLives(*m)) {
        link = &m->next;
        continue;
      }
      *link = m->next;
      // OnRemove comes before the release, while the mesh still hangs under its frame. The mesh is
      // already out of the group by then, and `link` stays put because it now leads to the next
      // one.
      m->OnRemove();
      --g->count;
      ReleaseInstance(m);
    }
  }
}

int MeshFXList::MeshCount() const {
  int n = 0;
  for (const MeshPassGroup* g = groups; g; g = g->next) n += g->count;
  return n;
}

// Any kind other than kAnimatedMesh counts the pool of thrown meshes.
int MeshFXList::PooledCount(int kindOfInstance) const {
  int n = 0;
  for (const MeshInstance* m = kindOfInstance == kAnimatedMesh ? freeAnimated_ : freePhysics_; m; m = m->next) ++n;
  return n;
}

// ---- definitions ----

MeshGenManager::MeshGenManager() {
  ReadEffectDefinitions(
      *this, EffectFileLayout{"Mesh.GEN", "MESH", SectionWalk::kCounted, true}, nullptr,
      [](FXGenerator& g, GenFile& file) {
        auto& m = static_cast<MeshGenerator&>(g);
        m.meshName = file.GetString("MeshName", "");
        m.meshPath = file.GetString("MeshPath", "");
        m.layerName = file.GetString("LayerName", "");
        // The presence of a layer follows from its name, and CreateLayerMaterial tests this
        // switch, not the name.
        m.layerPresent = m.layerName.empty() ? 0 : 1;
        m.appear = ReadEffectRange(file, "Tappear", 0.0f, 0.0f);
        m.stay = ReadEffectRange(file, "Treste", 0.0f, 0.0f);
        m.disappear = ReadEffectRange(file, "Tdisappear", 0.0f, 0.0f);
        m.turnStart = ReadEffectRange(file, "ZrotStart", 0.0f, 0.0f);
        m.turnEnd = ReadEffectRange(file, "ZrotEnd", 0.0f, 0.0f);
        m.scaleStart = ReadEffectRange(file, "ScaleStart", 1.0f, 1.0f);
        m.scaleEnd = ReadEffectRange(file, "ScaleEnd", 1.0f, 1.0f);
        m.mass = ReadEffectRange(file, "Mass", 0.0f, 0.0f);
        m.aeroResistance = ReadEffectRange(file, "Aeroresist", 0.0f, 0.0f);
        m.noScaleChange = file.GetInt("NoScaleChange", 0);
        m.noZRotChange = file.GetInt("NoZRotChange", 0);
        m.alphaDotProd = file.GetInt("AlphaDotProd", 0);
        m.objInGlareScene = file.GetInt("ObjInGlareScene", 0);
        m.tileLayer = file.GetInt("TileLayer", 0);
        m.incTileU = file.GetFloat("IncTileU", 0.0f);
        m.incTileV = file.GetFloat("IncTileV", 0.0f);
        m.incTileULayer = file.GetFloat("IncTileULayer", 0.0f);
        m.incTileVLayer = file.GetFloat("IncTileVLayer", 0.0f);
        std::string bullet = file.GetString("BulletType", "");
        std::transform(bullet.begin(), bullet.end(), bullet.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        // The name is put in capitals before the search. An empty one leaves the generator's
        // default number; without the bullet list the number is -1, which ThrowMesh takes as no
        // wall hits.
        if (!bullet.empty()) m.bulletType = BulletDefList ? FindDefNumberByName(BulletDefList, bullet.c_str()) : -1;
        m.genereDir = ReadGenereDir(file);
        m.kindWord = ReadBlendWord(file);
        m.layerBlend = BlendWordFromText(file.GetString("TranspLayer", "ADD"));
      });
}

FXGenerator* MeshGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new MeshGenerator(generatorName);
  generator->manager = this;
  return generator;
}

// Null means no layer, and SetLayerMaterial accepts that.
Material* MeshGenerator::CreateLayerMaterial() const {
  if (!layerPresent) return nullptr;
  // The cache finds a material by its flags: the layer's own are asked
  // for, never written over a material others may hold.
  return GetEffectMaterial(meshPath, layerName, layerBlend,
                           kLayerMaterialFlags | (tileLayer ? kLayerTiled : kLayerClamped));
}

MeshObject* MeshGenerator::LoadModel(float* radius) const {
  *radius = 0.0f;
  ObjectModelCache* cache = ObjectModelCacheInstance;
  if (!cache || meshName.empty()) return nullptr;
  // GetModel is given no folder, so the group for `meshPath` has to be current first. The test
  // saves selecting it again for each mesh of the same folder.
  if (cache->currentGroupName != meshPath || !cache->currentGroup) cache->SelectGroup(meshPath);
  MeshObject* skin = nullptr;
  // The blend word is part of the request and must be the kind the instance later references and
  // releases the model with.
  ObjectModel* model = cache->GetModel(meshName, &skin, nullptr, int(kindWord));
  if (model) *radius = model->radius;
  return skin;
}

// EffectListsReady has to pass before the registry is used. The result is null if the named list
// is missing or of another class, and both callers then start nothing.
MeshFXList* MeshGenerator::FindTargetList() const {
  if (!EffectListsReady("MeshGenerator")) return nullptr;
  return dynamic_cast<MeshFXList*>(
      FXListRegistryInstance->FindList(objInGlareScene ? kSceneGlareListName : MeshFXList::kName));
}

// Must follow the Add call, whose Setup clears the layer, the flags and the speeds.
void MeshGenerator::ApplyFlags(MeshInstance* m) const {
  m->SetLayerMaterial(CreateLayerMaterial());
  if (alphaDotProd) m->flags |= kMeshAlphaByViewAngle;
  // The order of both tables has to match the kScroll indices that ApplyTileScroll reads. A speed
  // of 0 sets no bit, so a mesh without scrolling skips the copying of coordinates.
  const float speeds[kScrollCount] = {incTileU, incTileV, incTileULayer, incTileVLayer};
  const uint32_t bits[kScrollCount] = {kMeshScrollU1, kMeshScrollV1, kMeshScrollU2, kMeshScrollV2};
  for (int i = 0; i < kScrollCount; ++i) {
    if (speeds[i] == 0.0f) continue;
    m->flags |= bits[i];
    m->scrollSpeed[i] = speeds[i];
  }
}

// Places an animated mesh at the spawn point, facing along the chosen direction. A model that
// cannot be loaded does not stop it: the instance is still filed and lives out its times, but Draw
// finds no mesh and shows nothing.
MeshInstance* MeshGenerator::CreateMesh(FXSpawnInfo* info) {
  if (!info) return nullptr;
  MeshFXList* list = FindTargetList();
  if (!list) return nullptr;
  float radius = 0.0f;
  MeshObject* model = LoadModel(&radius);
  Frame placement;
  FrameSetPosition(&placement, WorldFrame(), info->position);
  FrameSetOrientation(&placement, WorldFrame(),
                      QuatFromLookAt(info->Direction(genereDir), Vec3{0.0f, -1.0f, 0.0f}));
  const float s0 = scaleStart.Draw();
  // With no change wanted, the end is the very value drawn for the start, so the speed comes out
  // as 0. A second draw from a range could differ.
  const float s1 = noScaleChange ? s0 : scaleEnd.Draw();
  const float t0 = turnStart.Draw();
  const float t1 = noZRotChange ? t0 : turnEnd.Draw();
  const float st = stay.Draw();
  const float ap = appear.Draw();
  const float di = disappear.Draw();
  MeshInstance* m = list->AddAnimatedMesh(model, &placement, nullptr, kindWord, ap, st, di, s0, s1, t0, t1,
                                          info->passCode.c_str(), info->secondCode.c_str());
  ApplyFlags(m);
  return m;
}

// Makes a mesh that flies as a body with the position, velocity and rotation speed of the throw
// record. Life, scale, mass and air resistance come from the definition, and it is filed under one
// pass code only.
MeshInstance* MeshGenerator::ThrowMesh(const char* pass, const ThrowRecord& t) {
  MeshFXList* list = FindTargetList();
  if (!list) return nullptr;
  float radius = 0.0f;
  MeshObject* model = LoadModel(&radius);
  const float s0 = scaleStart.Draw();
  const float s1 = noScaleChange ? s0 : scaleEnd.Draw();
  const Vec3 spinAxis = RandomAxis();
  // A draw of 0.75 gives half of pi, a quarter turn. This sets the starting attitude about `axis`;
  // the spin has an axis of its own.
  const float angle = (2.0f * EffectRandom() - 1.0f) * float(M_PI);
  const Vec3 axis = RandomAxis();
  const float ap = appear.Draw();
  const float st = stay.Draw();
  const float di = disappear.Draw();
  const float ma = mass.Draw();
  const float ae = aeroResistance.Draw();
  const Quaternion orientation = QuatFromAxisAngle(axis, angle);
  const Quaternion spin = QuatFromAxisAngle(spinAxis, t.rotationSpeed);
  PhysicsMeshInstance* m = list->AddPhysicsMesh(model, radius, kindWord, ap, st, di, s0, s1, ma, t.position,
                                                t.velocity, orientation, spin, ae, kThrownBodyFlags, pass,
                                                kNoPassCode);
  ApplyFlags(m);
  // These replace the defaults written by Setup, so they have to come after AddPhysicsMesh. The
  // body takes them up at its next Update.
  m->gravity = t.gravity;
  m->friction = t.friction;
  m->rotationFriction = t.rotationFriction;
  // The listener is set only with a bullet type and when the wall hit manager is found; otherwise
  // it stays null, as Setup left it.
  if (bulletType != -1 && GenManagerList)
    if (auto* walls = dynamic_cast<BulletHitWallGenManager*>(GenManagerList->FindManager(BulletHitWallGenManager::kName)))
      m->body.impactListener = walls->GetOrCreate(bulletType, -1, 1);
  return m;
}
