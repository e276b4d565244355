// The effect managers and live emitters; see gen_manager_list.h.
#include "fx/gen_manager_list.h"

#include <cstring>

// Keeps the effect managers and the live emitters in two singly linked lists, both newest first.
// StepEmitters updates the emitters and is where finished ones leave the list, while the SetLife
// walks only change how long an emitter has left. An emitter leaves through ReleaseEmitter, which
// hands it to its owner if it has one.
GenManagerListRecord* GenManagerList = nullptr;

void ReleaseEmitter(FXEmitter* emitter) {
  if (!emitter) return;
  if (emitter->owner)
    emitter->owner->DeleteItem(emitter);
  else
    delete emitter;
}

FXGenManager* GenManagerListRecord::FindManager(const char* className) const {
  if (!className) return nullptr;
  for (FXGenManager* m = managerHead; m; m = m->next)
    if (m->name == className) return m->GetObject();
  return nullptr;
}

void GenManagerListRecord::AddManager(FXGenManager* manager) {
  manager->next = managerHead;
  managerHead = manager;
  ++managerCount;
}

void GenManagerListRecord::AddEmitter(FXEmitter* emitter) {
  emitter->next = emitterHead;
  emitterHead = emitter;
  // Counting starts at 1, so serial 0 matches no listed emitter until the counter wraps.
  emitter->serial = ++lastSerial;
  ++emitterCount;
}

bool GenManagerListRecord::Holds(const FXEmitter* emitter, uint32_t serial) const {
  // Compares addresses first and reads the serial only from a listed emitter, so the pointer
  // passed in may be stale.
  for (const FXEmitter* e = emitterHead; e; e = e->next)
    if (e == emitter) return e->serial == serial;
  return false;
}

void GenManagerListRecord::StepEmitters(int32_t frameNumber, float dt, const char* pass) {
  // The last emitter that stayed alive in this walk, from which the search for a dead one's link
  // starts.
  FXEmitter* previous = nullptr;
  emitterCursor = emitterHead;
  while (emitterCursor) {
    FXEmitter* e = emitterCursor;
    e->Update(frameNumber, dt, pass);
    // Read after the Update but before the release, since a released emitter's next link can no
    // longer be relied on.
    emitterCursor = e->next;
    if (e->Alive()) {
      previous = e;
      continue;
    }
    // An Update may have pushed new emitters at the head, in front of the
    // remembered predecessor; find the link that holds this one.
    FXEmitter** link = previous ? &previous->next : &emitterHead;
    while (*link != e) link = &(*link)->next;
    *link = e->next;
    --emitterCount;
    ReleaseEmitter(e);
  }
}

void GenManagerListRecord::FreeEmitters() {
  while (emitterHead) {
    FXEmitter* following = emitterHead->next;
    ReleaseEmitter(emitterHead);
    emitterHead = following;
  }
  emitterCursor = nullptr;
  emitterCount = 0;
}

void GenManagerListRecord::Release() {
  // Releasing an emitter may call its owner, so this comes before any manager is deleted.
  FreeEmitters();
  while (managerHead) {
    FXGenManager* following = managerHead->next;
    delete managerHead;
    managerHead = following;
  }
  managerCount = 0;
}

FXEmitter* GenManagerListRecord::FindEmitter(const char* name) const {
  if (!name) return nullptr;
  for (FXEmitter* e = emitterHead; e; e = e->next)
    if (std::strcmp(e->GetName(), name) == 0) return e;
  return nullptr;
}

void GenManagerListRecord::SetModelEmittersLife(CompiledMesh* model, float seconds) {
  // A null model would otherwise match every emitter whose attached model is null.
  if (!model) return;
  for (emitterCursor = emitterHead; emitterCursor; emitterCursor = emitterCursor->next)
    if (emitterCursor->GetAttachedModel() == model) emitterCursor->SetLife(seconds);
}

void GenManagerListRecord::SetNodeEmittersLife(Frame* node, float seconds) {
  if (!node) return;
  for (emitterCursor = emitterHead; emitterCursor; emitterCursor = emitterCursor->next)
    if (emitterCursor->GetAttachedNode() == node) emitterCursor->SetLife(seconds);
}
