// Impact decals; see impact_effects.h.
#include "fx/impact_effects.h"

#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "fx/pass_codes.h"
#include "math/quaternion.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_pool.h"
#include "render/fx_polygon_store.h"
#include "render/material_cache.h"
#include "resources/gen_file.h"
#include "resources/scene/compiled_mesh.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"

#include <algorithm>

namespace {

// In radians, slightly less than two pi.
constexpr float kFullTurn = 6.28f;
constexpr float kDecalDepthBias = -2.0f;
constexpr Vec4 kDecalColour{0.5f, 0.5f, 0.5f, 1.0f};

// The four corners at half size h in the decal's own plane.
void SetCorners(FxPolygon* polygon, float h) {
  // The corners go round in the same order as the texture coordinates in AddImpact. Changing only
  // one of the two would turn or mirror the texture.
  const Vec3 corners[4] = {{-h, -h, 0.0f}, {h, -h, 0.0f}, {h, h, 0.0f}, {-h, h, 0.0f}};
  for (int i = 0; i < 4; ++i) polygon->vertices[size_t(i)]->localPosition = corners[i];
}

void DeleteChain(ImpactInstance*& chain) {
  while (chain) {
    ImpactInstance* next = chain->next;
    delete chain;
    chain = next;
  }
}

}  // namespace

ImpactGenManager::ImpactGenManager() {
  // The cast in the reader relies on CreateGenerator below, which makes an ImpactGenerator for
  // each definition of this manager.
  ReadEffectDefinitions(*this, EffectFileLayout{"Impacts.GEN", "IMPACT", SectionWalk::kConsecutive, true}, &mapDir,
                        [](FXGenerator& g, GenFile& file) {
                          auto& i = static_cast<ImpactGenerator&>(g);
                          i.texture = file.GetString("Texture", "");
                          i.stay = ReadEffectRange(file, "Treste", 2.0f, 4.0f);
                          i.disappear = ReadEffectRange(file, "Tdisappear", 1.0f, 2.0f);
                          i.halfSize = ReadEffectRange(file, "Size", 10.0f, 20.0f);
                          i.endZoom = ReadEffectRange(file, "DestZoom", 1.0f, 1.0f);
                          i.randomTurn = file.GetInt("Zrotate", 1);
                          i.blend = ReadBlendWord(file);
                        });
  // ZOFFSET belongs to the file as a whole and not to one definition, so the file is opened once
  // more for it. If that fails, zOffset keeps the value it had.
  GenFile file;
  std::string path = std::string(kEffectFileFolder) + "Impacts.GEN";
  if (file.Open(path)) {
    file.SelectSection(nullptr, 0);
    zOffset = file.GetFloat("ZOFFSET", -0.0002f);
  }
}

FXGenerator* ImpactGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new ImpactGenerator(generatorName);
  generator->manager = this;
  return generator;
}

void ImpactGenerator::Generate(FXSpawnInfo* info) {
  if (!info) return;
  Material* material = GetEffectMaterial(manager ? manager->mapDir : kNoMapDir, texture, blend);
  auto* list = FXListRegistryInstance ? static_cast<ImpactsFXList*>(FXListRegistryInstance->FindList(ImpactsFXList::kName))
                                      : nullptr;
  const float angle = randomTurn ? EffectRandom() * kFullTurn : 0.0f;
  // A local frame is enough: AddImpact takes only its world position and orientation and keeps no
  // pointer to it.
  Frame placement;
  FrameSetPosition(&placement, WorldFrame(), info->position);
  FrameSetOrientation(&placement, WorldFrame(), QuatFromLookAt(info->normal, NegUnitY));
  const float d = disappear.Draw();
  const float s = stay.Draw();
  const float h = halfSize.Draw();
  const float z = endZoom.Draw();
  if (list)
    list->AddImpact(info->ownerModel, info->frameNode, &placement, info->polygonKey, material, h, s, d, z, angle,
                    info->passCode.c_str(), info->passCode.c_str());
}

ImpactsFXList::~ImpactsFXList() {
  // An impact is in exactly one chain, either that of its group or the free one, so deleting both
  // kinds of chain frees each impact once.
  while (groups) {
    ImpactGroup* next = groups->next;
    DeleteChain(groups->impacts);
    delete groups;
    groups = next;
  }
  DeleteChain(freeImpacts);
}

// The impact must already be unlinked from its group and its polygon removed from the store,
// because next, store and polygon are overwritten here. The frame goes back under the world so
// that it no longer hangs on an object's frame while it waits for reuse.
void ImpactsFXList::Recycle(ImpactInstance* impact) {
  FrameSetParent(&impact->frame, WorldFrame(), false);
  impact->store = nullptr;
  impact->polygon = nullptr;
  impact->next = freeImpacts;
  freeImpacts = impact;
}

ImpactInstance* ImpactsFXList::AddImpact(CompiledMesh* object, Frame* objectFrame, Frame* placement, int32_t key,
                                         Material* material, float halfSize, float stay, float disappear,
                                         float endZoom, float turnAngle, const char* passCode,
                                         const char* secondCode) {
  // Checked before an instance is taken from the free chain, so a refused call changes nothing.
  if (!FxPolygonPoolInstance || !FXListRegistryInstance || !object) return nullptr;
  ++counter;
  ImpactInstance* impact = freeImpacts;
  if (impact)
    freeImpacts = impact->next;
  else
    impact = new ImpactInstance;
  impact->key = key;
  impact->halfSize = halfSize;
  impact->stay = stay;
  impact->disappear = impact->disappearTotal = disappear;
  // A definition whose times are all 0 would divide by 0: such a decal
  // keeps its size and goes at the next purge.
  const float life = stay + disappear;
  // The speed that takes the half size to halfSize x endZoom over the whole life. With half size
  // 10, zoom 2, stay 3 and disappear 1 it is (20 - 10) / 4 = 2.5 per unit of time; a zoom of 1
  // gives 0, and Update then leaves the corners alone.
  impact->sizeSpeed = life > 0.0f ? (halfSize * endZoom - halfSize) / life : 0.0f;

  FxPolygon* polygon = FxPolygonPoolInstance->GetPolygon(4);
  polygon->depthBias = kDecalDepthBias;
  polygon->SetMaterial(material, MaterialCacheInstance);
  polygon->colour = kDecalColour;
  const Vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    FxVertex* v = FxPolygonPoolInstance->GetVertex();
    v->uv0 = uvs[i];
    polygon->SetVertex(i, v);
  }
  // Has to follow the loop above, since it writes into the four vertices set there.
  SetCorners(polygon, halfSize);
  impact->polygon = polygon;

  // The placement follows the object, so that a decal that changes size
  // is re-placed where the object is now.
  Vec3 at{0.0f, 0.0f, 0.0f};
  Quaternion facing{0.0f, 0.0f, 0.0f, 1.0f};
  if (placement) {
    FrameGetPosition(&at, placement, WorldFrame());
    FrameGetOrientation(&facing, placement, WorldFrame());
  }
  FrameSetParent(&impact->frame, WorldFrame(), false);
  FrameSetPosition(&impact->frame, WorldFrame(), at);
  FrameSetOrientation(&impact->frame, WorldFrame(), facing);
  // Turns the decal about its own Z axis, the normal of the plane the corners lie in, so it spins
  // on the surface without tilting. This is done before the frame gets the object as its parent.
  FrameRotate(&impact->frame, &impact->frame, QuatFromAxisAngle(UnitZ, turnAngle));
  if (objectFrame) FrameSetParent(&impact->frame, objectFrame, true);
  polygon->TransformInPlace(&impact->frame);

  ImpactGroup* group = groups;
  // The order of the two codes does not matter: a group made for A and B also takes an impact with
  // B and A. The strings are compared by content.
  for (; group; group = group->next)
    if ((group->firstCode == passCode && group->secondCode == secondCode) ||
        (group->firstCode == secondCode && group->secondCode == passCode))
      break;
  if (!group) {
    group = new ImpactGroup;
    group->firstCode = passCode;
    group->secondCode = secondCode;
    group->list = this;
    group->next = groups;
    groups = group;
    ++groupCount;
  }
  impact->next = group->impacts;
  group->impacts = impact;
  ++group->count;
  FxPolygonStore* store = nullptr;
  // The group remembers one store per object, so the registry is asked only for the first impact
  // of a group on that object.
  for (FxPolygonStore* used : group->stores)
    if (used->owner == object) store = used;
  if (!store) {
    store = FXListRegistryInstance->GetObjectNode(object, objectFrame);
    group->stores.push_back(store);
  }
  // The impact keeps the same key, because RemovePolygon is later called with it.
  store->AddPolygon(key, polygon);
  impact->store = store;
  return impact;
}

void ImpactGroup::Update(float dt) {
  for (ImpactInstance* impact = impacts; impact; impact = impact->next) {
    impact->halfSize += impact->sizeSpeed * dt;
    // Fading starts with the update after the one that takes stay below 0, and the excess is not
    // carried over. With stay 0.1, disappear 2 and steps of 0.5, the first update leaves stay at
    // -0.4 and full opacity, and the second gives 1.5 / 2 = 0.75.
    if (impact->stay >= 0.0f) {
      impact->stay -= dt;
    } else {
      impact->disappear -= dt;
      impact->polygon->colour.w =
          impact->disappear > 0.0f ? impact->disappear / impact->disappearTotal : 0.0f;
    }
    // A decal of constant size keeps the vertices it was given. For the others the order matters:
    // new corners, then their transformation by the frame, then the new place in the store.
    if (impact->sizeSpeed != 0.0f) {
      SetCorners(impact->polygon, impact->halfSize);
      impact->polygon->TransformInPlace(&impact->frame);
      impact->store->PlacePolygon(impact->polygon);
    }
  }
}

void ImpactGroup::PurgeDead() {
  // Points to the link that leads to the current impact, so the first one is removed like any
  // other. After a removal the link already leads to the next impact and must not be advanced.
  ImpactInstance** link = &impacts;
  while (ImpactInstance* impact = *link) {
    if (impact->disappear > 0.0f) {
      link = &impact->next;
      continue;
    }
    *link = impact->next;
    // Must come before Recycle, which clears the store and polygon pointers used here.
    impact->store->RemovePolygon(impact->key, impact->polygon);
    --count;
    list->Recycle(impact);
  }
}

void ImpactsFXList::DetachModel(CompiledMesh* model, float) {
  for (ImpactGroup* group = groups; group; group = group->next) {
    ImpactInstance** link = &group->impacts;
    while (ImpactInstance* impact = *link) {
      // The model is recognised through the store that holds the polygon; the impact itself does
      // not keep it.
      if (impact->store->owner != model) {
        link = &impact->next;
        continue;
      }
      *link = impact->next;
      impact->store->RemovePolygon(impact->key, impact->polygon);
      --group->count;
      Recycle(impact);
    }
    auto& stores = group->stores;
    // Done after the loop, because the impacts reach their owner through these stores. Dropping
    // the pointers makes a later AddImpact for the same model ask the registry again instead of
    // using a remembered store.
    stores.erase(std::remove_if(stores.begin(), stores.end(),
                                [model](FxPolygonStore* s) { return s->owner == model; }),
                 stores.end());
  }
}

void ImpactsFXList::Update(int32_t, float dt) {
  for (ImpactGroup* group = groups; group; group = group->next) group->Update(dt);
}

void ImpactsFXList::Draw(int32_t frameNumber, float, const char* pass) {
  if (CurrentViewProjection) UseViewForEffects(*CurrentViewProjection);
  // Draws no polygon itself: it marks the groups whose codes belong to this pass with the frame
  // number.
  for (ImpactGroup* group = groups; group; group = group->next)
    if (DrawnInPass(group->firstCode.c_str(), group->secondCode.c_str(), pass)) group->lastFrame = frameNumber;
}

void ImpactsFXList::PurgeDead(int32_t, float) {
  // A group that becomes empty stays in the chain with its stores and is used again by the next
  // impact with the same codes.
  for (ImpactGroup* group = groups; group; group = group->next) group->PurgeDead();
}
