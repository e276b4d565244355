// Projectors: a texture thrown onto the level like a slide projector or a
// torch beam, from "DATAS/GENs/SFX/Projector.GEN". A live projector is a
// projector camera placed at the spawn (optionally following a frame) and
// kept in the "Projector FX" list until removed or until the level ends:
// every frame its group's pass is drawn, the faces inside its view pyramid
// receive the projected texture.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"
#include "fx/fx_generator.h"
#include "math/vec.h"
#include "view/projector_camera.h"

#include <cstdint>
#include <string>
#include <utility>

class Frame;

class ProjectorInstance : public ProjectorCamera {
 public:
  // With an owner frame, also keeps the point in the owner's space.
  void SetPosition(const Vec3& world) override;
  void LookAt(const Vec3& world) override;
  void SetNearFar(float nearValue, float farValue) override;
  // Places the camera at the owner's world transform of the local position
  // looking at that of the local target (nothing without an owner).
  void FollowOwner();
  // The fields a reused projector starts from.
  void Reset();

  Vec3 localPosition{0.0f, 0.0f, 0.0f};
  Vec3 localTarget{0.0f, 0.0f, 1.0f};
  Frame* ownerFrame = nullptr;
  ProjectorInstance* next = nullptr;
};

// The projectors of one pass code, processed at most once per frame.
struct ProjectorPassGroup {
  char code[3] = {' ', ' ', 0};
  char secondCode[3] = {' ', ' ', 0};
  int32_t lastFrame = -1;
  ProjectorInstance* head = nullptr;
  int32_t count = 0;
  ProjectorPassGroup* next = nullptr;
};

class ProjectorFXList : public QuietFXList {
 public:
  static constexpr const char* kName = "Projector FX";
  ProjectorFXList() = default;
  // Deletes the groups' projectors and the pooled ones.
  ~ProjectorFXList() override;
  const char* GetName() const override { return kName; }
  // Each group of the pass, once per frame: its projectors follow their
  // owners, and those whose pyramid the drawn view may see light the faces
  // in it.
  void Draw(int32_t frameNumber, float dt, const char* pass) override;

  // A reset projector at the head of the pass code's group (made in front
  // when missing).
  ProjectorInstance* AddProjector(const char* pass);
  // Back to the pool: 1 when a group held it, else 0.
  int RemoveProjector(ProjectorInstance* projector);
  // The group whose first or second code is the pass code; none when none.
  ProjectorPassGroup* FindPassGroupByCode(const char* pass) const;

  int ProjectorCount() const;
  int PooledCount() const;
  ProjectorPassGroup* groups = nullptr;  // newest first
  int32_t groupCount = 0;

 private:
  ProjectorInstance* pool_ = nullptr;
};

class ProjectorGenManager;

class ProjectorGenerator : public FXGenerator {
 public:
  static constexpr const char* kManagerName = "ProjectorGenManager";
  explicit ProjectorGenerator(std::string generatorName) : FXGenerator(std::move(generatorName)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ProjectorGenerator"; }
  // Starts a projector and drops it.
  void Generate(FXSpawnInfo* info) override { CreateProjector(info); }
  // A projector of the "Projector FX" list: its near plane through the
  // spawn's position, looking along the chosen direction (spread by the
  // cone), following the spawn's frame node; null without the list. The
  // caller does not own it.
  ProjectorInstance* CreateProjector(FXSpawnInfo* info);

  std::string texture;
  uint32_t blend = kBlendAdd;
  EffectRange fieldOfView{70.0f, -25.0f};  // degrees
  EffectRange roll;                        // radians
  EffectRange farDepth{300.0f, 300.0f};    // beyond the near plane
  EffectRange nearDistance;
  int genereDir = kGenereBounce;
  float dirVariance = 0.0f;
  ProjectorGenManager* manager = nullptr;
};

class ProjectorGenManager : public KindGenManager<ProjectorGenerator> {
 public:
  ProjectorGenManager();
  std::string mapDir;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};
