// Scene passes: effects that need a picture of the world from a camera of
// their own (the scene glare, the Predator draw style) register a pass; once
// per frame, before the main view, the list renders every pass that wants
// this frame through the normal scene drawing into the top-left corner of
// the back buffer, at its target's size, and copies those pixels into the
// pass's texture. The scene drawing lives above the renderer and is reached
// through ScenePassScene, which the game sets.
#pragma once

#include "shell/screen_rect.h"
#include "view/projection/view_projection.h"

#include <cstdint>
#include <string>

class Texture;

// What an effect implements to be rendered as a pass.
class ScenePass {
 public:
  virtual ~ScenePass() = default;
  // Nonzero: render this pass in this frame.
  virtual int32_t WantsRender(int32_t frameNumber) = 0;
  // The texture the pass is rendered into.
  virtual Texture* GetTarget() = 0;
  // The view to render the pass through.
  virtual const ViewProjection& GetCameraTemplate() = 0;
  // The packed ARGB colour the target area is cleared to.
  virtual const uint32_t* GetClearColor() = 0;
  // Just before and just after the scene is drawn (render states; overlays
  // onto the back buffer).
  virtual void BeginDraw() {}
  virtual void EndDraw() {}
  // Handed to the scene drawing as its flush-deferred argument.
  virtual int32_t FlushesDeferred() { return 1; }
};

// One registration; the list owns it once added (not the pass).
struct ScenePassEntry {
  std::string name;
  ScenePass* pass = nullptr;
  ScenePassEntry* next = nullptr;
};

class ScenePassList {
 public:
  ScenePassList() = default;
  // Frees every entry (not the passes).
  ~ScenePassList();
  ScenePassList(const ScenePassList&) = delete;
  ScenePassList& operator=(const ScenePassList&) = delete;

  // Puts the entry in front; no check for doubles.
  void Add(ScenePassEntry* entry);
  // Unlinks and frees the first entry of that pass; nothing when none.
  void Remove(ScenePass* pass);
  // Frees every entry (not the passes): the level reset's release; the
  // count follows, so that it never counts entries that are gone.
  void FreeEntries();
  // Renders, newest first, every pass that wants this frame.
  void RenderAll(int32_t frameNumber);
  // Renders the current entry's pass (or a bare scene without one) into
  // the target: the view from the template, limited to the target's size
  // and the screen's.
  void RenderPass(Texture* target, const ViewProjection& cameraTemplate, const uint32_t* clearColour);

  int32_t count = 0;
  ScenePassEntry* head = nullptr;
  ScenePassEntry* current = nullptr;  // only while RenderAll renders it
  ViewProjection view;                // every pass is rendered through it
};

// The scene drawing as a pass needs it, set by the game. Unset, a pass
// renders no scene: its target gets the cleared area.
struct ScenePassSceneHooks {
  // Makes `view` the current one and monitor 0's camera look through it,
  // keeping that camera's own view for leave.
  void (*enter)(ViewProjection& view) = nullptr;
  // Draws the scene into `cameraRect` (not the main view).
  void (*drawScene)(const ScreenRect& cameraRect, int32_t flushDeferred) = nullptr;
  // Gives monitor 0's camera its own view back.
  void (*leave)() = nullptr;
};
extern ScenePassSceneHooks ScenePassScene;

// Created by the game's managers.
extern ScenePassList* ScenePassListInstance;
