// The effect managers as start-up, level loads and the frame task use them.
// No effect generator exists until the effects subsystem is built, so there
// is nothing to create, run or free yet.
#include "fx/fx_managers.h"

#include <memory>

FXListRegistry* FXListRegistryInstance = nullptr;
GenManagerListRecord* GenManagerList = nullptr;
ARayManager* ARayManagerInstance = nullptr;
FxReplayList* FxReplayListInstance = nullptr;

void ARayManager::Compute(float) {}

// No manager is ever created before the effects subsystem comes.
void ReleaseGenManagerList(GenManagerListRecord* list) {
  list->first = nullptr;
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

void InitAllGenManagers() {}
void CreateFXLists(int) {}
void FreeAllGenManagers() {}
void ExitFXSystem() {}
