// Projectors: a texture thrown onto the level like a torch beam, started by
// the "ProjectorGenManager" generators and kept in the "Projector FX" list
// until removed. Least form: Projector.GEN is not read (the manager makes
// no "DEFAULT" either), so generators exist only when asked for by name; a
// projector only keeps where it was started and the list neither places
// nor projects anything yet.
#pragma once

#include "fx/fx_framework.h"
#include "fx/fx_generator.h"
#include "math/vec.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ProjectorInstance {
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  std::string passCode;
};

class ProjectorFXList : public QuietFXList {
 public:
  const char* GetName() const override { return "Projector FX"; }
  // A new projector, held by the list.
  ProjectorInstance* AddProjector();
  // Takes the projector out and frees it: 1 when the list held it, else 0.
  int RemoveProjector(ProjectorInstance* projector);
  int ProjectorCount() const { return int(projectors_.size()); }

 private:
  std::vector<std::unique_ptr<ProjectorInstance>> projectors_;
};

class ProjectorGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "ProjectorGenManager";
  explicit ProjectorGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ProjectorGenerator"; }
  // Starts a projector and drops it.
  void Generate(FXSpawnInfo* info) override { CreateProjector(info); }
  // A projector of the "Projector FX" list at the spawn's position, looking
  // along its first direction, in its pass code; null without the list.
  // The caller does not own it.
  ProjectorInstance* CreateProjector(FXSpawnInfo* info);
};

class ProjectorGenManager : public KindGenManager<ProjectorGenerator> {};
