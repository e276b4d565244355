// DrawScene; see scene_drawing.h. The mirrors' pass (mirrors.h) runs
// between the walk and the main scene.
//
// The world is drawn in a main scene (geometry, characters, pickups,
// projectiles, effects and, unless the caller defers them, the translucent
// faces), then in a second scene that starts from empty deferred lists, in
// which the main view's sniper scope draws. A caller that keeps the main
// scene's translucent faces unflushed therefore loses them.
#include "view/scene_drawing.h"

#include "characters/draw_styles.h"
#include "math/transform.h"
#include "platform/device3d.h"
#include "render/device_fog.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "shell/config_file.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/directx/directx_lists.h"
#include "shell/frame_state.h"
#include "view/camera_tables.h"
#include "view/debug_overlays.h"
#include "view/frame_render.h"
#include "view/mirrors.h"
#include "view/view_services.h"
#include "view/zone_drawing.h"
#include "weapons/sniper_control.h"
#include "weapons/world_objects.h"

namespace {

constexpr float kFogStart = 0.995f;
constexpr float kFogEnd = 1.0f;

void BeginMainScene(platform::Device3D* device) {
  ResetRenderLists();
  if (device) device->BeginScene();
  GlobalVertexBatch.Reset();
}

void EndScene(platform::Device3D* device) {
  GlobalVertexBatch.Flush();
  if (device) device->EndScene();
}

// The renderer's fog from the camera's fog distances, and the device's fog
// in the camera's colour; or both off.
void SetCameraFog(const CameraSlot* camera) {
  if (camera && camera->fogOn == 1) {
    MeshRenderer& r = GlobalMeshRenderer;
    r.fogNearRhw = 1.0f / camera->fogStart;
    r.fogFarRhw = 1.0f / camera->fogEnd;
    r.fogScale = 255.0f / (r.fogNearRhw - r.fogFarRhw);
    SetFog(true, camera->fogColour, kFogStart, kFogEnd);
    FogThisFrame = 1;
    DrawStylesFogOn = 1;
  } else {
    FogThisFrame = 0;
    DrawStylesFogOn = 0;
  }
}

}  // namespace

void UseViewForEffects(const ViewProjection& view) {
  MeshRenderer& r = GlobalMeshRenderer;
  r.effectView = &view;
  Frame* viewFrame = const_cast<Frame*>(&view.viewFrame);  // its world placement is a cache
  GetRelativeTransform(&r.effectTransform, viewFrame, WorldFrame(), kTransformFull);
}

void DrawScene(const ScreenRect& cameraRectIn, int mainView, int keepDebugView, int flushDeferred) {
  // A copy: a scene pass hands the view's own clip rectangle, which the
  // zone walk narrows to each portal; the effects after the walk need the
  // whole rectangle back.
  const ScreenRect cameraRect = cameraRectIn;
  ViewProjection& view = *CurrentViewProjection;
  platform::Device3D* device = Zentrik::D3DDeviceObject;
  GlobalMaterialStates.SetProjectionFromView(view);
  const uint32_t savedOptions = GameOptionFlags;
  if (!keepDebugView) GameOptionFlags &= ~kOptionZoneWireframe;
  VisibleZoneList.clear();
  MirrorList.clear();
  MirrorSeen = 0;

  ScreenRect fullViewport;
  Zentrik::CDirect3DViewport::GetViewport(&fullViewport);
  view.SetClipRect(fullViewport);
  Zentrik::CDirect3DViewport::Viewport(fullViewport);
  TraverseZones();
  if ((GameOptionFlags & kOptionSceneDrawing) && MirrorSeen) DrawMirrorPass(cameraRect, flushDeferred);

  view.SetClipRect(fullViewport);
  Zentrik::CDirect3DViewport::Viewport(fullViewport);
  BeginMainScene(device);
  SetCameraFog(CurrentCamera);
  const bool fogged = FogThisFrame != 0;
  UseSceneLights(0);
  UseViewForEffects(view);
  UpdateLaserSight();
  DrawZoneObjects();
  DrawVisibleZones();

  Zentrik::CDirect3DViewport::Viewport(cameraRect);
  ScreenRect cameraViewport;
  Zentrik::CDirect3DViewport::GetViewport(&cameraViewport);
  view.SetClipRect(cameraViewport);
  DrawProjectiles();
  DrawAllFXForPass("XX");
  DrawDebugOverlays();
  if (fogged) SetFog(false, 0, 0.0f, 0.0f);
  if (flushDeferred) GlobalMeshRenderer.FlushDeferredPolygons();
  EndScene(device);

  BeginMainScene(device);
  GlobalMaterialStates.BeginFrame();
  if (mainView && SniperControlSlot && SniperControlSlot->control)
    SniperControlSlot->control->Update(static_cast<float>(LapTime));
  GlobalMeshRenderer.FlushDeferredPolygons();
  EndScene(device);
  GameOptionFlags = savedOptions;
}
