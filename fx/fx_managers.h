// What the shell asks of the effects framework: the effect managers that
// live for the whole run, the per-level effect lists and the action-ray
// step of the frame.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class FXGenManager;
// The list of effect generator managers: the first of a linked list of
// managers and their count.
struct GenManagerListRecord {
  FXGenManager* first = nullptr;
  int32_t count = 0;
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

// Creates the effect generator managers into GenManagerList.
void InitAllGenManagers();
void CreateFXLists(int level);
void FreeAllGenManagers();
void ExitFXSystem();
