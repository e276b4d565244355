// The effect-list registry; see fx_list_registry.h.
#include "fx/fx_list_registry.h"

#include "image/image.h"
#include "render/fx_polygon_store.h"
#include "resources/scene/compiled_mesh.h"
#include "shell/debug_stream.h"
#include "shell/directx/directdraw_surface.h"
#include "shell/directx/directdraw_window.h"

#include <cstring>

// Owns the chain of effect lists and the chain of polygon stores, and passes each frame's update,
// draw and purge calls along them. Lists may keep polygons in a store, so a store is deleted only
// after the lists have been told to let go. Code that starts effects reaches the lists by name
// through this pointer, which may be null.
FXListRegistry* FXListRegistryInstance = nullptr;

bool EffectListsReady(const char* starter) {
  if (FXListRegistryInstance) return true;
  DebugStream << (starter ? starter : "?") << ": no effect lists, effect not started\n";
  return false;
}

// Adds at the head, so the lists are updated and drawn newest first, and of two with the same name
// FindList returns the later one.
void FXListRegistry::AddList(FXList* list) {
  list->next = first;
  first = list;
  ++count;
}

FXList* FXListRegistry::FindList(const char* listName) {
  if (!listName) return nullptr;
  for (FXList* l = first; l; l = l->next)
    if (std::strcmp(l->GetName(), listName) == 0) return l->GetObject();
  return nullptr;
}

void FXListRegistry::UpdateAll(int32_t frameNumber, float dt) {
  for (FXList* l = first; l; l = l->next) l->Update(frameNumber, dt);
}

void FXListRegistry::DrawAll(int32_t frameNumber, float dt, const char* passCode) {
  for (FXList* l = first; l; l = l->next) l->Draw(frameNumber, dt, passCode);
  for (FxPolygonStore* s = firstStore; s; s = s->next) s->Update(passCode);
}

void FXListRegistry::PurgeAll(int32_t frameNumber, float dt) {
  for (FXList* l = first; l; l = l->next) l->PurgeDead(frameNumber, dt);
  for (FxPolygonStore* s = firstStore; s; s = s->next) s->ReleaseSecondary();
}

void FXListRegistry::DrawDebugAll(const char* passCode) {
  Zentrik::CDirectDrawSurface& overlay = Zentrik::BackBufferImage;
  // Without a surface there is nothing to lock, but the lists are still called.
  const bool locked = overlay.surface() != nullptr;
  if (locked) {
    overlay.flags |= kImageLockWrite;
    overlay.Lock(0);
  }
  for (FXList* l = first; l; l = l->next) l->DrawDebug(passCode ? passCode : "");
  if (locked) {
    overlay.ClearLockBits();
    overlay.Unlock();
  }
}

void FXListRegistry::DetachModelAll(CompiledMesh* model, float fadeSeconds) {
  for (FXList* l = first; l; l = l->next) l->DetachModel(model, fadeSeconds);
}

// The instances let go of the model first, with no fade, and only then does its store go. The null
// test keeps DestroyStoreOf from matching a store that has no owner.
void FXListRegistry::ReleaseModelAll(CompiledMesh* model) {
  DetachModelAll(model, 0.0f);
  if (model) DestroyStoreOf(model);
}

void FXListRegistry::DetachNodeAll(Frame* node, float fadeSeconds) {
  for (FXList* l = first; l; l = l->next) l->DetachNode(node, fadeSeconds);
}

FxPolygonStore* FXListRegistry::GetObjectNode(CompiledMesh* mesh, Frame* frame) {
  if (!mesh) return nullptr;
  // A mesh has one store; when it exists already, the frame passed in is ignored.
  if (mesh->fxPolygons) return mesh->fxPolygons;
  auto* store = new FxPolygonStore(mesh, frame);
  store->next = firstStore;
  firstStore = store;
  ++storeCount;
  return store;
}

// The lists go first, so the detach and release calls made while the stores are deleted find no
// list to tell.
void FXListRegistry::DestroyAll() {
  while (first) {
    FXList* following = first->next;
    delete first;
    first = following;
  }
  count = 0;
  DestroyStores();
}

void FXListRegistry::DestroyStores() {
  // Each store leaves the chain before anything is told, so that nothing
  // the detach does can reach a store on its way out.
  while (FxPolygonStore* store = firstStore) {
    firstStore = store->next;
    if (store->owner) DetachModelAll(store->owner, 0.0f);
    DeleteStore(store);
  }
  storeCount = 0;
}

void FXListRegistry::DestroyStoreOf(const CompiledMesh* mesh) {
  // The link's address allows unlinking at the head and in the middle alike. The search ends at
  // the first match, and a mesh without a store changes nothing.
  for (FxPolygonStore** link = &firstStore; *link; link = &(*link)->next) {
    FxPolygonStore* store = *link;
    if (store->owner != mesh) continue;
    *link = store->next;
    DeleteStore(store);
    return;
  }
}

// The caller must have unlinked the store already, as this only tells the lists, deletes it and
// lowers the count.
void FXListRegistry::DeleteStore(FxPolygonStore* store) {
  for (FXList* l = first; l; l = l->next) l->ReleaseStore(store);
  delete store;
  --storeCount;
}
