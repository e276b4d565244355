// The per-mesh store of effect polygons; see fx_polygon_store.h.
#include "render/fx_polygon_store.h"

#include "render/fx_polygon.h"
#include "render/fx_polygon_draw.h"
#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"
#include "resources/scene/compiled_mesh.h"

namespace {

void RecycleOne(FxPolygon* p) {
  if (FxPolygonPoolInstance) FxPolygonPoolInstance->Recycle(p, MaterialCacheInstance);
}

void FreeChain(FxPolygonList*& chain) {
  while (FxPolygonList* node = chain) {
    chain = node->next;
    node->ReleaseAll();
    delete node;
  }
}

bool SamePlacement(const Frame& a, const Frame& b) {
  return a.worldPos.x == b.worldPos.x && a.worldPos.y == b.worldPos.y && a.worldPos.z == b.worldPos.z &&
         a.worldQ.x == b.worldQ.x && a.worldQ.y == b.worldQ.y && a.worldQ.z == b.worldQ.z &&
         a.worldQ.w == b.worldQ.w;
}

}  // namespace

void FxPolygonList::Append(FxPolygon* p) {
  p->next = nullptr;
  if (last) {
    last->next = p;
  } else {
    first = p;
  }
  last = p;
}

bool FxPolygonList::Remove(FxPolygon* p) {
  FxPolygon* before = nullptr;
  for (FxPolygon* q = first; q; before = q, q = q->next) {
    if (q != p) continue;
    (before ? before->next : first) = q->next;
    if (last == q) last = before;
    q->next = nullptr;
    return true;
  }
  return false;
}

void FxPolygonList::ReleaseAll() {
  while (FxPolygon* p = first) {
    first = p->next;
    p->next = nullptr;
    RecycleOne(p);
  }
  last = nullptr;
}

void FxPolygonList::TransformToFrame(Frame* f) {
  for (FxPolygon* p = first; p; p = p->next) p->TransformToFrame(f);
}

void FxPolygonList::Draw() {
  for (FxPolygon* p = first; p; p = p->next) DrawStoredFxPolygon(p, false);
}

FxPolygonStore::FxPolygonStore(CompiledMesh* mesh, Frame* f) : owner(mesh), ownerFrame(f) {
  if (owner) owner->fxPolygons = this;
}

FxPolygonStore::~FxPolygonStore() {
  if (owner && owner->fxPolygons == this) owner->fxPolygons = nullptr;
  ReleaseSecondary();
  FreeChain(primary);
  FreeChain(spare);
}

FxPolygonList* FxPolygonStore::FindOrMake(FxPolygonList*& chain, int32_t key) {
  for (FxPolygonList* l = chain; l; l = l->next)
    if (l->key == key) return l;
  FxPolygonList* node = spare;
  if (node) {
    spare = node->next;
  } else {
    node = new FxPolygonList();
  }
  node->key = key;
  node->first = node->last = nullptr;
  node->next = chain;
  chain = node;
  return node;
}

FxPolygonList* FxPolygonStore::GetList(int32_t key) { return FindOrMake(primary, key); }

FxPolygonList* FxPolygonStore::GetSecondaryList(int32_t key) { return FindOrMake(secondary, key); }

void FxPolygonStore::AddPolygon(int32_t key, FxPolygon* p) {
  GetList(key)->Append(p);
  PlacePolygon(p);
}

void FxPolygonStore::AppendPolygon(int32_t key, FxPolygon* p) { GetList(key)->Append(p); }

void FxPolygonStore::PlacePolygon(FxPolygon* p) {
  if (!ownerFrame) return;
  p->MoveBetweenFrames(ownerFrame, WorldFrame());
  p->TransformToFrame(ownerFrame);
}

void FxPolygonStore::AddSecondaryPolygon(int32_t key, FxPolygon* p) { GetSecondaryList(key)->Append(p); }

void FxPolygonStore::RemovePolygon(int32_t key, FxPolygon* p) {
  FxPolygonList* before = nullptr;
  for (FxPolygonList* l = primary; l; before = l, l = l->next) {
    if (l->key != key) continue;
    if (!l->Remove(p)) return;
    RecycleOne(p);
    if (l->first) return;
    (before ? before->next : primary) = l->next;
    l->next = spare;
    spare = l;
    return;
  }
}

void FxPolygonStore::ReleaseSecondary() {
  while (FxPolygonList* l = secondary) {
    secondary = l->next;
    l->ReleaseAll();
    l->next = spare;
    spare = l;
  }
}

void FxPolygonStore::PlaceAll(Frame* f) {
  for (FxPolygonList* l = secondary; l; l = l->next) l->TransformToFrame(f);
  for (FxPolygonList* l = primary; l; l = l->next) l->TransformToFrame(f);
}

void FxPolygonStore::Update(const char* passCode) {
  if (!owner) return;
  const bool everyStore = passCode && passCode[0] == 'X' && passCode[1] == 'X' && passCode[2] == '\0';
  if (!everyStore) {
    const std::string& name = owner->name;
    if (!passCode || name.size() < 2 || passCode[0] == '\0' || name[0] != passCode[0] || name[1] != passCode[1])
      return;
  }
  if (ownerFrame) {
    FrameUpdateWorld(ownerFrame);
    FrameUpdateWorld(&frame);
    if (!SamePlacement(*ownerFrame, frame)) {
      FrameAssign(&frame, *ownerFrame);
      PlaceAll(&frame);
    }
  }
  for (FxPolygonList* l = secondary; l; l = l->next) l->Draw();
  for (FxPolygonList* l = primary; l; l = l->next) l->Draw();
}
