// Shared 3D object models for the mesh effects: named groups (scene-file
// folders) of models loaded once from the archive "Objects", keyed by name
// and kind, counted by their users.
#pragma once

#include "resources/scene/mesh_object.h"

#include <list>
#include <memory>
#include <string>

class ObjectModel {
 public:
  // Loads groupName + modelName from the archive "Objects" into a slot.
  ObjectModel(const std::string& groupName, const std::string& modelName, int kind);
  ~ObjectModel();
  ObjectModel(const ObjectModel&) = delete;
  ObjectModel& operator=(const ObjectModel&) = delete;

  std::string name;
  MeshObject skin;
  MeshObject skeleton;  // at the world origin, identity, scale 1
  int modelSlot = -1;
  int hasSkeleton = 0;
  int kind = 0;
  float radius = 0.0f;
  int useCount = 0;
};

struct ObjectModelGroup {
  std::string name;
  std::list<std::unique_ptr<ObjectModel>> models;  // newest first
};

class ObjectModelCache {
 public:
  ObjectModelGroup* FindOrAddGroup(const std::string& name);
  // Makes the named group current (the switch callers do before GetModel).
  void SelectGroup(const std::string& name);
  // The model of that name and kind in the current group, loaded when
  // absent; skeleton is null when the model has none.
  ObjectModel* GetModel(const std::string& name, MeshObject** skin, MeshObject** skeleton, int kind);
  int AddRefModel(const MeshObject* skin, int kind);
  int ReleaseModel(const MeshObject* skin, int kind);

  std::string currentGroupName;
  std::list<ObjectModelGroup> groups;  // newest first
  ObjectModelGroup* currentGroup = nullptr;
};

extern ObjectModelCache* ObjectModelCacheInstance;
