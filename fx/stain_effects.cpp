// Projected stains; see stain_effects.h.
#include "fx/stain_effects.h"

#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "math/quaternion.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_pool.h"
#include "render/fx_polygon_store.h"
#include "render/material_cache.h"
#include "resources/gen_file.h"
#include "resources/level/face_polygons.h"
#include "resources/scene/compiled_mesh.h"

#include <cmath>

namespace {

// Projects textures onto level and object surfaces as stains that stay for a while and then fade.
// A generator draws the stain's values and the list aims a camera from the stain's position at its
// target; the camera cuts each suitable face it is given into a polygon, clips it to the view and
// derives texture coordinates and fade from the projection. The polygons are placed in the store
// of the object they lie on, while entries in the groups remember them for ageing and removal. The
// list's current group, material and times must be set before faces are collected, because the
// camera's callbacks read them.
constexpr Vec3 kUp{0.0f, -1.0f, 0.0f};
// Kept above zero because OnFaceInView divides by the depth of the clipped vertices.
constexpr float kStainNear = 0.001f;
// Drawn a little nearer than the surface it lies on.
constexpr float kStainDepthBias = -2.0f;

// The cast relies on the list registered under this name being a TachesFXList. Callers must expect
// null when there is no registry.
TachesFXList* FindStainList() {
  return FXListRegistryInstance ? static_cast<TachesFXList*>(FXListRegistryInstance->FindList(TachesFXList::kName))
                                : nullptr;
}

void Recycle(FxPolygon* p) {
  if (FxPolygonPoolInstance) FxPolygonPoolInstance->Recycle(p, MaterialCacheInstance);
}

// A null code matches nothing, and the comparison is exact.
bool SameCode(const std::string& code, const char* other) { return other && code == other; }

}  // namespace

TacheGenManager::TacheGenManager() {
  ReadEffectDefinitions(*this, EffectFileLayout{"Tache.GEN", "TACHE", SectionWalk::kConsecutive, true}, &mapDir,
                        [](FXGenerator& g, GenFile& file) {
                          auto& t = static_cast<TacheGenerator&>(g);
                          t.texture = file.GetString("Texture", "");
                          t.stay = ReadEffectRange(file, "Treste", 0.1f, 0.2f);
                          t.disappear = ReadEffectRange(file, "Tdisappear", 0.2f, 0.5f);
                          t.fieldOfView = ReadEffectRange(file, "Fov", 70.0f, 45.0f);
                          t.roll = ReadEffectRange(file, "Roll", 0.0f, 0.0f);
                          t.far = ReadEffectRange(file, "Zfar", 300.0f, 600.0f);
                          t.fadeStart = ReadEffectRange(file, "PercentZattenuate", 0.5f, 0.8f);
                          t.dirVariance = file.GetFloat("DirVariance", 0.0f);
                          t.direction = ReadGenereDir(file);
                          t.blend = ReadBlendWord(file);
                        });
}

FXGenerator* TacheGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new TacheGenerator(generatorName);
  // Add looks up the material in this manager's map directory.
  generator->manager = this;
  return generator;
}

void TacheGenerator::Generate(FXSpawnInfo* info) {
  if (!info) return;
  // The random direction is drawn around local z, and this rotation turns it towards the chosen
  // spawn direction.
  const Quaternion aim = QuatFromLookAt(info->Direction(direction), kUp);
  const float v = dirVariance;
  const float r1 = EffectRandom(), r2 = EffectRandom(), r3 = EffectRandom();
  // For draws from 0 to 1 and a dirVariance of 0.5, x and y lie between -0.25 and 0.25 and z
  // between 0.5 and 1.
  Vec3 a{r2 * v - v / 2.0f, r1 * v - v / 2.0f, 1.0f - r3 * v};
  const float length = std::sqrt(Vec3LengthSq(a));
  // A vector of zero length is left alone, as dividing by it would spread NaNs into the target.
  if (length > 0.0f) a = Vec3{a.x / length, a.y / length, a.z / length};
  Vec3 turned;
  QuatRotateVec3(&turned, aim, a);
  const Vec3 target{info->position.x + turned.x, info->position.y + turned.y, info->position.z + turned.z};
  Add(info->position, target, 1.0f, info->passCode.c_str(), info->secondCode.c_str());
}

// The caller gives the direction, so dirVariance plays no part. `farScale` stretches or shortens
// the drawn reach of the stain.
void TacheGenerator::ProjectStain(const Vec3& position, const Vec3& dir, float farScale, const char* passCode,
                                  const char* secondCode) {
  const Vec3 target{position.x + dir.x, position.y + dir.y, position.z + dir.z};
  Add(position, target, farScale, passCode, secondCode);
}

void TacheGenerator::Add(const Vec3& position, const Vec3& target, float farScale, const char* passCode,
                         const char* secondCode) {
  Material* material = GetEffectMaterial(manager ? manager->mapDir : kNoMapDir, texture, blend);
  TachesFXList* list = FindStainList();
  // The values are drawn even when there is no list, so the number of random draws does not depend
  // on it.
  const float farDistance = far.Draw() * farScale;
  const float rollAngle = roll.Draw();
  const float fov = fieldOfView.Draw();
  const float gone = disappear.Draw();
  const float kept = stay.Draw();
  const float fade = fadeStart.Draw();
  if (list)
    list->AddStain(material, kept, gone, position, target, fov, rollAngle, farDistance, fade, passCode, secondCode);
}

void StainCamera::SetAttenuation(float fraction) {
  attenuationFraction = fraction;
  // Turns the fraction into a distance between the near and far planes: with near 0, far 400 and a
  // fraction of 0.5, the fade starts at 200.
  attenuationStart = nearDistance + (farDistance - nearDistance) * attenuationFraction;
}

void StainCamera::SetNearFar(float nearValue, float farValue) {
  CameraBase::SetNearFar(nearValue, farValue);
  // The start is a distance derived from both planes, so it has to be worked out again whenever
  // they move.
  attenuationStart = nearDistance + (farDistance - nearDistance) * attenuationFraction;
}

void StainCamera::OnFaceInView(CompiledMesh* mesh, Frame* objectFrame, float x, float y, float z, int face) {
  // The face number indexes facePlanes below, so one outside the array is turned away first.
  if (!mesh || face < 0 || static_cast<size_t>(face) >= mesh->facePlanes.size()) return;
  // Faces that turn their back to the stain (or stand edge-on) take none;
  // tested before the cut so that they cost nothing.
  const Plane& plane = mesh->facePlanes[static_cast<size_t>(face)];
  // x, y, z is the viewpoint in the space of the mesh's planes. With a normal of (0, -1, 0) and d
  // 0, a viewpoint at y -5 gives 5 and passes, while one at y 5 gives -5 and is rejected.
  if (Vec3Dot(plane.normal, Vec3{x, y, z}) - plane.d <= 0.0f) return;
  FxPolygon* cut = CutFaceToPolygon(*mesh, objectFrame, face);
  if (!cut) return;
  FxPolygon* stained = ClipFxPolygonToView(cut, *this, kAllCameraPlanes);
  // Clipping may return the same polygon, another one or null. In the last two cases the cut
  // polygon is still ours and goes back to the pool, which is why this comes before the null test.
  if (stained != cut) Recycle(cut);
  if (!stained) return;
  stained->SetMaterial2(nullptr, MaterialCacheInstance);
  const float fadeRange = farDistance - attenuationStart;
  for (FxVertex* v : stained->vertices) {
    if (!v) continue;
    Vec3 p;
    TransformPointBetweenFrames(&p, &frame, WorldFrame(), v->worldPosition);
    // Dividing by depth times the half-angle tangent maps the view to -1..1, and the next line
    // shifts that to 0..1. With p.x 5, p.z 10 and a tangent of 1, the result is 0.5, so u is 0.75.
    const float k = 1.0f / (p.z * halfAngleTangent);
    v->uv0 = Vec2{(p.x * k + 1.0f) * 0.5f, (p.y * k + 1.0f) * 0.5f};
    v->colour = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
    // Fades the stain out towards its far end: with a start of 200 and a far distance of 400, a
    // vertex at 300 gets 0.5. The range test keeps a fade of no length from dividing by zero.
    if (p.z > attenuationStart && fadeRange > 0.0f) v->colour.w = 1.0f - (p.z - attenuationStart) / fadeRange;
  }
  if (list)
    list->AddFacePolygon(mesh, objectFrame, stained, face);
  else
    Recycle(stained);
}

void StainGroup::Update(float dt) {
  for (StainEntry* e = entries; e; e = e->next) {
    // Fading starts on the update after the stay has dropped below zero; until then the polygons
    // are left untouched.
    if (e->stay >= 0.0f) {
      e->stay -= dt;
      continue;
    }
    e->disappear -= dt;
    // With 0.1 of 0.4 seconds left the alpha is 0.25. It is written to the polygon's own colour,
    // so the distance fade held in the vertices is kept.
    const float alpha = e->disappear > 0.0f && e->disappearTotal > 0.0f ? e->disappear / e->disappearTotal : 0.0f;
    for (const StainPolygon& p : e->polygons) p.polygon->colour.w = alpha;
  }
}

namespace {

// Takes the entry's polygons out of its store and puts it on the free chain.
void FreeEntry(StainEntry* e, StainEntry*& freeEntries) {
  // The store is asked to remove each polygon by the face key it was added under. The pointers
  // must not be used afterwards, so the array is cleared next.
  for (const StainPolygon& p : e->polygons)
    if (e->store) e->store->RemovePolygon(p.key, p.polygon);
  e->polygons.clear();
  e->store = nullptr;
  e->next = freeEntries;
  freeEntries = e;
}

}  // namespace

// `disappear` does not shrink during the stay, so an entry with a fade time is kept through its
// stay and its fade.
void StainGroup::PurgeDead(StainEntry*& freeEntries) {
  StainEntry** link = &entries;
  while (StainEntry* e = *link) {
    if (e->disappear > 0.0f) {
      link = &e->next;
      continue;
    }
    *link = e->next;
    FreeEntry(e, freeEntries);
    --count;
  }
}

void StainGroup::DropStore(const FxPolygonStore* store, StainEntry*& freeEntries) {
  StainEntry** link = &entries;
  while (StainEntry* e = *link) {
    if (e->store != store) {
      link = &e->next;
      continue;
    }
    *link = e->next;
    FreeEntry(e, freeEntries);
    --count;
  }
}

// Call this while the store still exists, because freeing an entry calls into it to remove the
// polygons.
void TachesFXList::ReleaseStore(FxPolygonStore* store) {
  if (!store) return;
  for (StainGroup* g = groups; g; g = g->next) g->DropStore(store, freeEntries);
  // The current entry may be one of those just put on the free chain, and must not be extended any
  // more.
  entry = nullptr;
}

TachesFXList::~TachesFXList() {
  while (groups) {
    StainGroup* g = groups;
    groups = g->next;
    while (StainEntry* e = g->entries) {
      g->entries = e->next;
      delete e;
    }
    delete g;
  }
  while (freeEntries) {
    StainEntry* e = freeEntries;
    freeEntries = e->next;
    delete e;
  }
  HoldEffectMaterial(material, nullptr);
}

void TachesFXList::Update(int32_t, float dt) {
  for (StainGroup* g = groups; g; g = g->next) g->Update(dt);
}

// Draws nothing itself; it stamps the groups that belong to the pass with the frame number.
void TachesFXList::Draw(int32_t frameNumber, float, const char* pass) {
  for (StainGroup* g = groups; g; g = g->next)
    if (SameCode(g->firstCode, pass) || SameCode(g->secondCode, pass)) g->lastFrame = frameNumber;
}

void TachesFXList::PurgeDead(int32_t, float) {
  for (StainGroup* g = groups; g; g = g->next) g->PurgeDead(freeEntries);
}

StainGroup* TachesFXList::GroupFor(const char* passCode, const char* secondCode) {
  // The two codes match in either order, so a stain for "A", "B" joins a group made for "B", "A".
  for (StainGroup* g = groups; g; g = g->next)
    if ((SameCode(g->firstCode, passCode) && SameCode(g->secondCode, secondCode)) ||
        (SameCode(g->firstCode, secondCode) && SameCode(g->secondCode, passCode)))
      return g;
  auto* g = new StainGroup;
  g->firstCode = passCode ? passCode : "";
  g->secondCode = secondCode ? secondCode : "";
  g->next = groups;
  groups = g;
  ++groupCount;
  return g;
}

void TachesFXList::AddStain(Material* stainMaterial, float stayTime, float disappearTime, const Vec3& position,
                            const Vec3& target, float fieldOfView, float roll, float far, float attenuationFraction,
                            const char* passCode, const char* secondCode) {
  group = GroupFor(passCode, secondCode);
  // The list holds its own reference to the current material, exchanged for each new stain and
  // given up in the destructor.
  HoldEffectMaterial(material, stainMaterial);
  stay = stayTime;
  disappear = disappearTime;
  camera.fieldOfView = fieldOfView;
  camera.roll = roll;
  // Must come before SetNearFar, which turns this fraction into the distance where the fade
  // starts.
  camera.attenuationFraction = attenuationFraction;
  camera.SetNearFar(kStainNear, far);
  camera.SetPosition(position);
  camera.LookAt(target);
  // Cleared before collecting so that this stain does not extend an entry of the previous one, and
  // again afterwards so that no pointer to it is kept.
  entry = nullptr;
  camera.CollectFacesInViewByCode(passCode, secondCode);
  entry = nullptr;
}

void TachesFXList::AddFacePolygon(CompiledMesh* mesh, Frame* objectFrame, FxPolygon* polygon, int face) {
  FxPolygonStore* store = FXListRegistryInstance ? FXListRegistryInstance->GetObjectNode(mesh, objectFrame) : nullptr;
  // Without a store or a group the polygon has no owner to go to, so it is recycled here.
  if (!store || !group) {
    Recycle(polygon);
    return;
  }
  // Faces of one object that arrive in a row share an entry. Stores arriving as A, A, B, A make
  // three entries, since only the latest one is compared.
  if (!entry || entry->store != store) {
    entry = freeEntries;
    if (entry)
      freeEntries = entry->next;
    else
      entry = new StainEntry;
    entry->store = store;
    entry->stay = stay;
    // The total is kept beside the running value because the alpha is their ratio.
    entry->disappear = entry->disappearTotal = disappear;
    entry->next = group->entries;
    group->entries = entry;
    ++group->count;
  }
  polygon->SetMaterial(material, MaterialCacheInstance);
  polygon->depthBias = kStainDepthBias;
  store->AppendPolygon(face, polygon);
  // The face is stored with the pointer because the store needs it as the key for removal.
  entry->polygons.push_back(StainPolygon{polygon, face});
}
