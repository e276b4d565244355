// Character models and shared animation-slot sets, by name: a character row
// receives a deep copy of its model's skeleton (its `model`) and skin (its
// `secondModel`), and rows of one definition share one set of animation
// handles.
#pragma once

#include "characters/perso.h"
#include "resources/scene/mesh_object.h"
#include "resources/scene/model_slots.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

inline constexpr int kAnimGroupCount = kPostureGroupCount;
inline constexpr int kActionCount = kPersoActionCount;

struct MaterialState {
  float transparency;
  uint32_t flags;
};

class PersoModel {
 public:
  explicit PersoModel(const std::string& fileName);  // from the archive "Persos"
  ~PersoModel();
  PersoModel(const PersoModel&) = delete;
  PersoModel& operator=(const PersoModel&) = delete;

  void SaveMaterialStates();
  void ApplyMaterialStates();
  void BindToDefinition(Perso& row);

  std::string name;
  int useCount = 0;
  int modelSlot = -1;
  ModelSlot* slot = nullptr;
  std::vector<MaterialState> materialStates;
  MeshObject skin;
  MeshObject skeleton;
};

class PersoAnimSet {
 public:
  explicit PersoAnimSet(std::string setName) : name(std::move(setName)) { Reset(); }
  ~PersoAnimSet() { ReleaseSlots(); }
  PersoAnimSet(const PersoAnimSet&) = delete;
  PersoAnimSet& operator=(const PersoAnimSet&) = delete;

  void Reset();
  void ReleaseSlots();
  // The row's handles and posture flags, once; one more use per handle.
  void CaptureFromDefinition(const Perso& row);
  void CopyToDefinition(Perso& row);

  std::string name;
  int useCount = 0;
  int captured = 0;
  int32_t slotIndices[kAnimGroupCount][kActionCount];
  int32_t groupValues[kAnimGroupCount];
};

class PersoLibrary {
 public:
  PersoModel* FindModel(const std::string& name);
  PersoModel* FindModelBySlot(int slot);
  PersoAnimSet* FindAnimSet(const std::string& name);
  void AcquireModel(Perso& row, const std::string& fileName);
  PersoModel* AddModel(const std::string& fileName);
  PersoModel* ReleaseModelBySlot(int slot);
  int IsAnimSetCaptured(const std::string& name);
  // The set named after the row's definition name.
  void AcquireAnimSet(const std::string& definitionName, const Perso& row);
  PersoAnimSet* ReleaseAnimSet(const std::string& name);
  void Purge();
  void Clear();

  int modelCount = 0;
  std::list<std::unique_ptr<PersoModel>> models;  // newest first
  int animSetCount = 0;
  std::list<std::unique_ptr<PersoAnimSet>> animSets;  // newest first
};

extern PersoLibrary* PersoLibraryInstance;
