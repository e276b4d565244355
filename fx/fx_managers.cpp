// The effect managers as start-up, level loads and the frame task use them.
// Of the effect kinds only the managers of the body and foot hit tables
// exist yet; no emitter or effect list is ever created, so there is nothing
// to run or draw.
#include "fx/fx_managers.h"

#include "fx/hit_tables.h"
#include "render/fx_polygon_store.h"
#include "resources/scene/compiled_mesh.h"

#include <cstring>
#include <memory>

FXListRegistry* FXListRegistryInstance = nullptr;
GenManagerListRecord* GenManagerList = nullptr;
ARayManager* ARayManagerInstance = nullptr;
FxReplayList* FxReplayListInstance = nullptr;


FXGenManager* GenManagerListRecord::FindManager(const char* managerName) const {
  if (!managerName) return nullptr;
  for (FXGenManager* m = first; m; m = m->next)
    if (m->name == managerName) return m;
  return nullptr;
}

void GenManagerListRecord::AddManager(FXGenManager* manager) {
  manager->next = first;
  first = manager;
  ++count;
}

FXListRegistry::~FXListRegistry() { DestroyAll(); }

void FXListRegistry::AddList(FXList* list) {
  list->next = first;
  first = list;
  ++count;
}

FXList* FXListRegistry::FindList(const char* listName) {
  if (!listName) return nullptr;
  for (FXList* l = first; l; l = l->next)
    if (std::strcmp(l->GetName(), listName) == 0) return l;
  return nullptr;
}

void FXListRegistry::DetachModelAll(CompiledMesh*, float) {}

void FXListRegistry::UpdateAll(int32_t frameNumber, float frameTime) {
  for (FXList* l = first; l; l = l->next) l->Update(frameNumber, frameTime);
}

void FXListRegistry::DrawAll(int32_t frameNumber, float frameTime, const char* passCode) {
  for (FXList* l = first; l; l = l->next) l->Draw(frameNumber, frameTime, passCode);
  for (FxPolygonStore* s = firstStore; s; s = s->next) s->Update(passCode);
}

void FXListRegistry::PurgeAll(int32_t frameNumber, float frameTime) {
  for (FXList* l = first; l; l = l->next) l->PurgeDead(frameNumber, frameTime);
  for (FxPolygonStore* s = firstStore; s; s = s->next) s->ReleaseSecondary();
}

void FXListRegistry::DrawDebugAll(const char* passName) {
  for (FXList* l = first; l; l = l->next) l->DrawDebug(passName);
}

FxPolygonStore* FXListRegistry::GetObjectNode(CompiledMesh* mesh, Frame* frame) {
  if (!mesh) return nullptr;
  if (mesh->fxPolygons) return mesh->fxPolygons;
  auto* store = new FxPolygonStore(mesh, frame);
  store->next = firstStore;
  firstStore = store;
  ++storeCount;
  return store;
}

void FXListRegistry::DestroyAll() {
  while (first) {
    FXList* next = first->next;
    delete first;
    first = next;
  }
  count = 0;
  DestroyStores();
}

void FXListRegistry::DestroyStores() {
  while (firstStore) {
    FxPolygonStore* next = firstStore->next;
    delete firstStore;
    firstStore = next;
  }
  storeCount = 0;
}

void SetModelEmittersLife(CompiledMesh* model, float seconds) {
  if (!GenManagerList || !model) return;
  for (FXEmitter* e = GenManagerList->firstEmitter; e; e = e->next)
    if (e->GetAttachedModel() == model) e->SetLife(seconds);
}

namespace {

// Hands every emitter to its owner or deletes it.
void FreeEmitters(GenManagerListRecord* list) {
  while (list->firstEmitter) {
    FXEmitter* next = list->firstEmitter->next;
    delete list->firstEmitter;
    list->firstEmitter = next;
  }
  list->emitterCount = 0;
}

}  // namespace

void ReleaseGenManagerList(GenManagerListRecord* list) {
  FreeEmitters(list);
  while (list->first) {
    FXGenManager* next = list->first->next;
    delete list->first;
    list->first = next;
  }
  list->count = 0;
}

namespace {
std::vector<std::unique_ptr<SequenceAPGenerator>>& Sequences() {
  static std::vector<std::unique_ptr<SequenceAPGenerator>> sequences;
  return sequences;
}
}  // namespace

SequenceAPGenerator* FindSequenceAPGenerator(const char* name) {
  if (!name || !*name) return nullptr;
  for (auto& s : Sequences())
    if (s->name == name) return s.get();
  Sequences().push_back(std::make_unique<SequenceAPGenerator>(name));
  return Sequences().back().get();
}

std::vector<std::string> RequestedSequenceNames() {
  std::vector<std::string> names;
  for (auto& s : Sequences()) names.push_back(s->name);
  return names;
}

// In the order of the full set of kinds, each linked in front.
void InitAllGenManagers() {
  if (!GenManagerList) return;
  GenManagerList->AddManager(new FootHitWallGenManager);
  GenManagerList->AddManager(new BulletHitBodyGenManager);
}

void CreateFXLists(int) { FreeAllGenManagers(); }

void FreeAllGenManagers() {
  if (GenManagerList) FreeEmitters(GenManagerList);
}

void ExitFXSystem() { FreeAllGenManagers(); }
