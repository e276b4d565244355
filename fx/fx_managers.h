// What the shell asks of the effects framework: the effect managers that
// live for the whole run, the per-level effect lists and the action-ray
// step of the frame.
#pragma once

#include <cstdint>

// The list of generator managers (five words).
struct GenManagerListRecord {
  uint32_t words[5] = {};
};
struct FXListRegistry {
  int count = 0;
};
class ARayManager {
 public:
  void Compute(float frameTime);
};
struct FxReplayList {
  int count = 0;
};

// Created by the game's managers.
extern FXListRegistry* FXListRegistryInstance;
extern GenManagerListRecord* GenManagerList;
extern ARayManager* ARayManagerInstance;
extern FxReplayList* FxReplayListInstance;

void ReleaseGenManagerList(GenManagerListRecord* list);

// An effect sequence of the manager "SequenceAPGenManager".
class SequenceAPGenerator;
// The sequence whose name equals `name` exactly, of the manager
// "SequenceAPGenManager" in the GenManagerList; null when none.
SequenceAPGenerator* FindSequenceAPGenerator(const char* name);

// Creates the effect generator managers into GenManagerList.
void InitAllGenManagers();
void CreateFXLists(int level);
void FreeAllGenManagers();
void ExitFXSystem();
