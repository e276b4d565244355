// The global list of effect managers (created once at start-up, newest
// first) and of the live emitters they started. Each drawn pass steps the
// emitters that run in it; the dead ones go back to their owner.
#pragma once

#include "fx/fx_framework.h"

#include <cstdint>

class CompiledMesh;
class Frame;

struct GenManagerListRecord {
  FXGenManager* managerHead = nullptr;
  int32_t managerCount = 0;
  FXEmitter* emitterHead = nullptr;
  // The iterator of every walk that may end emitters on its way (the
  // pass step, the script's stops); null between walks.
  FXEmitter* emitterCursor = nullptr;
  int32_t emitterCount = 0;
  uint32_t lastSerial = 0;

  GenManagerListRecord() = default;
  GenManagerListRecord(const GenManagerListRecord&) = delete;
  GenManagerListRecord& operator=(const GenManagerListRecord&) = delete;
  // Destroys every emitter and deletes every manager.
  ~GenManagerListRecord() { Release(); }

  // The first manager from the head whose name equals `className` exactly;
  // null when none.
  FXGenManager* FindManager(const char* className) const;
  // Links the manager in front and counts it.
  void AddManager(FXGenManager* manager);
  // Links a new emitter in front, counts it and gives it the next serial;
  // the list owns it now.
  void AddEmitter(FXEmitter* emitter);
  // The emitter is listed and still under `serial` (not a later reuse of a
  // pooled record). Only listed emitters are looked at.
  bool Holds(const FXEmitter* emitter, uint32_t serial) const;
  // The per-pass step: every emitter from the head runs its Update for the
  // pass; those neither endless nor with life left are unlinked and handed
  // to their owner's DeleteItem (or deleted). Emitters an Update starts
  // join at the head and wait for the next pass.
  void StepEmitters(int32_t frameNumber, float dt, const char* pass);
  // Hands every emitter to its owner or deletes it; the managers stay.
  void FreeEmitters();
  // Frees the emitters, then deletes every manager.
  void Release();
  // The first emitter from the head whose GetName equals `name`; null
  // when none.
  FXEmitter* FindEmitter(const char* name) const;
  // SetLife on every emitter attached to the model (the node).
  void SetModelEmittersLife(CompiledMesh* model, float seconds);
  void SetNodeEmittersLife(Frame* node, float seconds);
};

// Given an emitter no list holds any more: its owner takes it back, or it
// is deleted.
void ReleaseEmitter(FXEmitter* emitter);

// Created by the game's managers.
extern GenManagerListRecord* GenManagerList;
