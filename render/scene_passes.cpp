// Rendering the scene passes; see scene_passes.h.
#include "render/scene_passes.h"

#include "image/texture/texture.h"
#include "platform/device3d.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/directx/directdraw_surface.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_lists.h"
#include "shell/screen_size.h"

#include <algorithm>

// Keeps registered passes in a singly linked list and renders the willing ones through one shared
// view, lending them the global screen size meanwhile. RenderAll publishes the entry being drawn
// in current; RenderPass takes the pass from it, and Remove clears it, which is how the walk
// learns that its entry was freed. The pixels are copied after EndDraw, so overlays drawn there
// reach the target.
ScenePassList* ScenePassListInstance = nullptr;
ScenePassSceneHooks ScenePassScene;

namespace {

// Copies the top-left w x h of the back buffer into the target (the blit of
// two locked surfaces copies the area they have in common).
void CopyBackBufferInto(Texture* target) {
  Zentrik::CDirectDrawSurface& back = Zentrik::BackBufferImage;
  Zentrik::CDirectDrawSurface& into = target->surface;
  if (!back.surface() || !into.surface()) return;
  ScopedImageLock readLock(back, kImageLockRead);
  ScopedImageLock writeLock(into, kImageLockWrite);
  Zentrik::Blit(into, back, 0);
}

}  // namespace

ScenePassList::~ScenePassList() { FreeEntries(); }

void ScenePassList::FreeEntries() {
  while (ScenePassEntry* e = head) {
    head = e->next;
    delete e;
  }
  count = 0;
  current = nullptr;
}

// An entry added while RenderAll is walking lands in front of the walk, so it is first considered
// on the next call.
void ScenePassList::Add(ScenePassEntry* entry) {
  ++count;
  entry->next = head;
  head = entry;
}

void ScenePassList::Remove(ScenePass* pass) {
  ScenePassEntry* before = nullptr;
  for (ScenePassEntry* e = head; e; before = e, e = e->next) {
    if (e->pass != pass) continue;
    (before ? before->next : head) = e->next;
    // Cleared before the delete, so that RenderAll can compare pointers afterwards without reading
    // the freed entry.
    if (current == e) current = nullptr;
    --count;
    delete e;
    return;
  }
}

void ScenePassList::RenderAll(int32_t frameNumber) {
  current = nullptr;
  for (ScenePassEntry* e = head; e; e = e->next) {
    if (!e->pass || !e->pass->WantsRender(frameNumber)) continue;
    current = e;
    const uint32_t* colour = e->pass->GetClearColor();
    const ViewProjection& cameraTemplate = e->pass->GetCameraTemplate();
    Texture* target = e->pass->GetTarget();
    RenderPass(target, cameraTemplate, colour);
    // A pass that removed itself while drawing is gone from the list; the
    // walk cannot go on from it.
    if (current != e) break;
  }
  current = nullptr;
}

void ScenePassList::RenderPass(Texture* target, const ViewProjection& cameraTemplate, const uint32_t* clearColour) {
  if (!target) return;
  view.Assign(cameraTemplate);
  // A 512 x 512 target on a 640 x 480 screen gives 512 x 480, with the centre at (256, 240).
  const int w = std::min(static_cast<int>(target->surface.width), ScreenWidth);
  const int h = std::min(static_cast<int>(target->surface.height), ScreenHeight);
  if (w <= 0 || h <= 0) return;
  ScreenRect rect;
  ScreenRectSet(&rect, 0, 0, w - 1, h - 1);
  view.SetClipRect(rect);
  view.SetCentre(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
  // Every return lies above this point, so the changed globals are always put back below.
  const int savedWidth = ScreenWidth;
  const int savedHeight = ScreenHeight;
  ScreenWidth = w;
  ScreenHeight = h;

  if (Zentrik::D3DViewportObject) {
    Zentrik::CDirect3DViewport::Viewport(view.clipRect);
    // The clip rectangle names its last pixel, the device rectangle ends one past it: width 512
    // gives right 511 and 512.
    const platform::Rect area{view.clipRect.left, view.clipRect.top, view.clipRect.right + 1,
                              view.clipRect.bottom + 1};
    Zentrik::D3DViewportObject->Clear(&area, 1, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER,
                                      clearColour ? *clearColour : 0u, 1.0f);
  }
  if (ScenePassScene.enter) ScenePassScene.enter(view);
  // Held locally, because Remove may null current during the drawing and EndDraw must still follow
  // BeginDraw; the pass object itself has to outlive this call.
  ScenePass* pass = current ? current->pass : nullptr;
  int32_t flush = 1;
  if (pass) {
    pass->BeginDraw();
    flush = pass->FlushesDeferred();
  }
  if (ScenePassScene.drawScene) ScenePassScene.drawScene(rect, flush);
  if (pass) pass->EndDraw();
  CopyBackBufferInto(target);
  ScreenWidth = savedWidth;
  ScreenHeight = savedHeight;
  if (ScenePassScene.leave) ScenePassScene.leave();
}
