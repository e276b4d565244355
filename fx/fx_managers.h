// What the rest of the game asks of the effects framework: the effect
// managers that live for the whole run (found by name), the live emitters
// they chain, the per-level effect lists and the action-ray step of the
// frame.
#pragma once

#include "fx/fx_framework.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The list of effect generator managers (newest first) and the chain of
// live emitters.
struct GenManagerListRecord {
  FXGenManager* first = nullptr;
  int32_t count = 0;
  FXEmitter* firstEmitter = nullptr;
  int32_t emitterCount = 0;

  // The manager whose name equals `managerName` exactly; null when none.
  FXGenManager* FindManager(const char* managerName) const;
  // Links the manager in front and counts it.
  void AddManager(FXGenManager* manager);
};
class FxPolygonStore;

// The registry of the level's effect lists and of the effect polygon stores
// of the level objects. Lists and stores are pushed at the head. No list
// kind exists yet, so every broadcast reaches only what a test adds.
struct FXListRegistry {
  FXListRegistry() = default;
  FXListRegistry(const FXListRegistry&) = delete;
  FXListRegistry& operator=(const FXListRegistry&) = delete;
  // Destroys every list and store.
  ~FXListRegistry();

  FXList* first = nullptr;
  int count = 0;
  FxPolygonStore* firstStore = nullptr;
  int storeCount = 0;

  // Pushes the list at the head; the registry deletes it.
  void AddList(FXList* list);
  // The first list from the head whose name equals `listName` exactly.
  FXList* FindList(const char* listName);
  // Releases every live instance that follows the model.
  void DetachModelAll(CompiledMesh* model, float fadeSeconds);
  // The per-frame broadcasts: every list's Update; every list's Draw for
  // the pass, then every store's visit for it; every list's PurgeDead, then
  // every store's one-frame polygons given back; every list's debug drawing.
  void UpdateAll(int32_t frameNumber, float frameTime);
  void DrawAll(int32_t frameNumber, float frameTime, const char* passCode);
  void PurgeAll(int32_t frameNumber, float frameTime);
  void DrawDebugAll(const char* passName);
  // The store of that mesh, made for (mesh, frame) and pushed at the head
  // when the mesh has none.
  FxPolygonStore* GetObjectNode(CompiledMesh* mesh, Frame* frame);
  // Deletes every list and store; the heads are left empty.
  void DestroyAll();
  // Deletes every store (their meshes are about to go).
  void DestroyStores();
};
struct FxReplayList {
  int count = 0;
};

// Created by the game's managers.
extern FXListRegistry* FXListRegistryInstance;
extern GenManagerListRecord* GenManagerList;
extern class ARayManager* ARayManagerInstance;
extern FxReplayList* FxReplayListInstance;

// Deletes every emitter and manager of the list.
void ReleaseGenManagerList(GenManagerListRecord* list);
// Sets the life of every live emitter attached to the model.
void SetModelEmittersLife(CompiledMesh* model, float seconds);

// An effect sequence of the manager "SequenceAPGenManager". Until the
// effect generators exist it is only a name.
class SequenceAPGenerator {
 public:
  explicit SequenceAPGenerator(std::string sequenceName) : name(std::move(sequenceName)) {}
  std::string name;
};
// The sequence whose name equals `name` exactly, of the manager
// "SequenceAPGenManager" in the GenManagerList; null when none. Until the
// effect generators exist every non-empty name is answered with a sequence
// of that name, made on first request and kept for the run, so that valid
// definitions load.
SequenceAPGenerator* FindSequenceAPGenerator(const char* name);
// The names requested so far, in the order first asked (tests).
std::vector<std::string> RequestedSequenceNames();

// Creates the effect generator managers into GenManagerList: the foot and
// body hit tables' managers (the other kinds come with the effects).
void InitAllGenManagers();
void CreateFXLists(int level);
// Frees every live emitter; the managers and their tables stay.
void FreeAllGenManagers();
void ExitFXSystem();
