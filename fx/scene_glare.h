// The scene glare: glowing mesh effects (mesh definitions with
// "ObjInGlareScene") live in this list instead of the plain mesh list and
// are never drawn into the normal scene. In a frame where one of them
// belongs to a drawn pass, the list, which is also a scene pass, renders
// them into a small picture over a depth-only copy of the scene, smears
// that picture with the last frame's (a feedback blur), and at the purge
// adds it over the whole screen.
#pragma once

#include "fx/mesh_effects.h"
#include "render/material.h"
#include "render/scene_passes.h"
#include "view/projection/view_projection.h"

#include <array>
#include <cstdint>
#include <vector>

class Texture;

// The glow picture is this many pixels square.
inline constexpr uint32_t kGlareTargetSize = 128;
// The registration name (shared with the see-through draw style's pass).
inline constexpr const char* kGlarePassName = "Predator";

class SceneGlareFXList : public MeshFXList, public ScenePass {
 public:
  static constexpr const char* kName = kSceneGlareListName;
  // Registers the pass.
  SceneGlareFXList();
  // Unregisters the pass, gives back the target and its materials.
  ~SceneGlareFXList() override;
  const char* GetName() const override { return kName; }
  // The glare meshes are neither aged nor purged here.
  void Update(int32_t, float) override {}
  // Notes the pass when this list holds glare meshes for it; draws nothing.
  void Draw(int32_t frameNumber, float dt, const char* pass) override;
  // Adds the glow over the screen in a frame the glare was rendered.
  void PurgeDead(int32_t frameNumber, float dt) override;

  int32_t WantsRender(int32_t frameNumber) override;
  // Made on first use with its two materials.
  Texture* GetTarget() override;
  // The current view narrowed to the target.
  const ViewProjection& GetCameraTemplate() override;
  const uint32_t* GetClearColor() override;
  // The scene that follows writes depth only.
  void BeginDraw() override;
  // The glare meshes over that depth, then the feedback blur.
  void EndDraw() override;

  Texture* target = nullptr;  // held by the texture manager
  Material composite;         // adds the glow over the screen
  Material feedback;          // last frame's glow, blended into the new one
  bool materialsMade = false;
  ViewProjection glareView;
  std::vector<std::array<char, 3>> recordedPasses;  // newest first, each once
  int32_t hasWork = 0;
  int32_t lastRender = -1;
  uint32_t clearColour = 0;
};
