// The registry of the level's effect lists and of the effect polygon stores
// of the objects that carry stuck-on effect polygons: the hub through which
// the frame updates, draws, purges and detaches every live effect. Lists
// and stores are pushed at the head, so they are walked newest first.
#pragma once

#include "fx/fx_framework.h"

#include <cstdint>

class CompiledMesh;
class Frame;
class FxPolygonStore;

struct FXListRegistry {
  FXListRegistry() = default;
  FXListRegistry(const FXListRegistry&) = delete;
  FXListRegistry& operator=(const FXListRegistry&) = delete;
  // Destroys every list and store.
  ~FXListRegistry() { DestroyAll(); }

  FXList* first = nullptr;
  int count = 0;
  FxPolygonStore* firstStore = nullptr;
  int storeCount = 0;

  // Pushes the list at the head; the registry deletes it.
  void AddList(FXList* list);
  // The first list from the head whose name equals `listName` exactly
  // (case-sensitive); null when none.
  FXList* FindList(const char* listName);
  // The per-frame broadcasts: every list's Update; every list's Draw for
  // the pass, then every store's visit for it; every list's PurgeDead, then
  // every store's one-frame polygons given back.
  void UpdateAll(int32_t frameNumber, float dt);
  void DrawAll(int32_t frameNumber, float dt, const char* passCode);
  void PurgeAll(int32_t frameNumber, float dt);
  // Every list's debug drawing, with the debug overlay image locked for
  // writing around the calls (when the overlay exists).
  void DrawDebugAll(const char* passCode);
  // Every list releases the instances that follow the model (the frame),
  // at once or over the fade where its kind fades. The model's polygon
  // store stays: a killed character's body lies on with what it carries.
  void DetachModelAll(CompiledMesh* model, float fadeSeconds);
  void DetachNodeAll(Frame* node, float fadeSeconds);
  // The model goes (a removed character, a destroyed object): every list
  // releases what follows it at once, then its store goes, each list
  // letting go of the store first (the store follows a frame of the
  // model, which may go next).
  void ReleaseModelAll(CompiledMesh* model);
  // The store of that mesh, made for (mesh, frame) and pushed at the head
  // when the mesh has none.
  FxPolygonStore* GetObjectNode(CompiledMesh* mesh, Frame* frame);
  // Deletes every list and store; the heads are left empty.
  void DestroyAll();
  // Deletes every store (their meshes are about to go), each after every
  // list has let go of its model and of the store.
  void DestroyStores();

 private:
  // Unlinks and deletes the store of that mesh, if there is one.
  void DestroyStoreOf(const CompiledMesh* mesh);
  // Every list lets go of the store, unlinked already; then it is deleted.
  void DeleteStore(FxPolygonStore* store);
};

// The level's registry: none from FreeAllGenManagers to the next
// CreateFXLists, and no effect starts then.
extern FXListRegistry* FXListRegistryInstance;

// True when the effect lists exist; else writes one line naming `starter`
// to the debug stream. Every effect start outside the frame's own effect
// steps asks this first.
bool EffectListsReady(const char* starter);
