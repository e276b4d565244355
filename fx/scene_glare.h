// The scene glare: glowing mesh effects (mesh definitions with
// "ObjInGlareScene") live in this list instead of the plain mesh list and
// are never drawn into the normal scene. In a frame where one of them
// belongs to a drawn pass, the list, which is also a scene pass, renders
// them into a small picture over a depth-only copy of the scene, smears
// that picture with the last frame's (a feedback blur), and at the purge
// adds it over the whole screen. A glare mesh that is not endless (a
// one-shot glow, a thrown one, one its action point or light group let go
// of) ages as a plain mesh effect does and goes once its stay and its
// disappear time have both run out; the endless ones are left as they are
// until their owner lets go of them.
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
  // Ages the glare meshes that are not endless (the endless ones are not
  // touched).
  void Update(int32_t frameNumber, float dt) override;
  // Notes the pass when this list holds glare meshes for it; draws nothing.
  void Draw(int32_t frameNumber, float dt, const char* pass) override;
  // Adds the glow over the screen in a frame the glare was rendered; then
  // the meshes whose time ran out go.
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

 protected:
  // Endless, or still staying or disappearing: a glow written without a
  // disappear time glows its stay time (the plain list would drop it at
  // its first purge).
  bool StillLives(const MeshInstance& mesh) const override;

 private:
  // The glow picture added over the screen, in a frame the glare rendered.
  void AddGlowOverScreen(int32_t frameNumber);
};
