// The effect managers as start-up, level loads and the frame task use them.
// No effect generator exists until the effects subsystem is built, so there
// is nothing to create, run or free yet.
#include "fx/fx_managers.h"

FXListRegistry* FXListRegistryInstance = nullptr;
GenManagerListRecord* GenManagerList = nullptr;
ARayManager* ARayManagerInstance = nullptr;
FxReplayList* FxReplayListInstance = nullptr;

void ARayManager::Compute(float) {}

void ReleaseGenManagerList(GenManagerListRecord* list) {
  for (uint32_t& w : list->words) w = 0;
}

// No manager holds sequences before the effects subsystem comes.
SequenceAPGenerator* FindSequenceAPGenerator(const char*) { return nullptr; }

void InitAllGenManagers() {}
void CreateFXLists(int) {}
void FreeAllGenManagers() {}
void ExitFXSystem() {}
