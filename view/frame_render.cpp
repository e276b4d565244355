// The frame render; see frame_render.h.
#include "view/frame_render.h"

#include "fx/fx_managers.h"
#include "hud/hud_services.h"
#include "hud/text_manager.h"
#include "platform/device3d.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "render/vertex_batch.h"
#include "resources/level/level_tables.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/directx/directx_lists.h"
#include "shell/frame_state.h"
#include "view/camera_tables.h"
#include "view/dynamic_lights.h"
#include "view/monitors.h"
#include "view/scene_drawing.h"
#include "view/screen_services.h"
#include "view/screen_shake.h"
#include "view/view_services.h"
#include "weapons/world_objects.h"

namespace {

// Gives null both for a monitor outside the table and for one whose camera index is outside
// CameraTable, so callers need only one test before using the slot.
CameraSlot* MonitorCamera(int monitor) {
  if (monitor < 0 || monitor >= kMonitorCount) return nullptr;
  const int camera = MonitorTable[monitor].camera;
  return camera >= 0 && camera < kCameraCount ? &CameraTable[camera] : nullptr;
}

// Without a device (a game flow run headless by a test) frames are stepped
// but nothing is drawn.
bool DeviceReady() { return Zentrik::D3DDeviceObject && Zentrik::D3DViewportObject; }

// The 2D layer: texts and HUD over the world, without depth writes, on the
// whole screen, leaving in one draw.
void DrawTwoDimensionalLayer() {
  // Returning here also skips the interface registry's UpdateAll, so a headless run never steps
  // the HUD from this layer.
  if (!DeviceReady()) return;
  platform::Device3D* device = Zentrik::D3DDeviceObject;
  GlobalVertexBatch.accumulatedClipBits = 0;
  device->BeginScene();
  GlobalVertexBatch.Reset();
  GlobalMaterialStates.BeginFrame();
  device->SetRenderState(platform::RS_ZWRITEENABLE, 0);
  ScreenRect screen;
  // Rectangle edges are inclusive, hence the minus one: a 640 by 480 screen gives 0, 0, 639, 479.
  Zentrik::CDirect3DViewport::Viewport(
      *ScreenRectSet(&screen, 0, 0, static_cast<int32_t>(ScreenWidth) - 1, static_cast<int32_t>(ScreenHeight) - 1));
  TextManagerInstance.DrawAll();
  if (InterfaceRegistryInstance) InterfaceRegistryInstance->UpdateAll(static_cast<float>(LapTime));
  device->SetRenderState(platform::RS_ZWRITEENABLE, 1);
  GlobalVertexBatch.Flush();
  GlobalVertexBatch.accumulatedClipBits = 0;
  device->EndScene();
}

}  // namespace

// The order matters: the dynamic lights advance and the finished ones retire before anything can
// submit them, and the visible zone codes are reset before the scene passes and the monitor view
// draw. The 2D layer comes last so that it lies over the world.
void RenderFrame() {
  if (ScreenShake.phase != kShakeOff) UpdateScreenShake();
  const float frameTime = static_cast<float>(LapTime);
  if (FXListRegistryInstance) FXListRegistryInstance->UpdateAll(FrameNumber, frameTime);
  if (DynamicLightGroupsInstance) DynamicLightGroupsInstance->UpdateAll(frameTime);
  ResetVisibleZoneCodes();
  if (ScenePassListInstance) ScenePassListInstance->RenderAll(FrameNumber);
  RenderMonitor(0);
  if (FXListRegistryInstance) FXListRegistryInstance->PurgeAll(FrameNumber, frameTime);
  // With no device RenderMonitor returns before DrawCameraView has made its camera current, so
  // monitor 0's camera is selected here in either case, and whatever follows the world drawing
  // finds it.
  if (CameraSlot* main = MonitorCamera(0)) {
    CurrentCamera = main;
    CurrentViewProjection = &main->view;
  }
  DrawTwoDimensionalLayer();
}

void RenderMonitor(int monitor) {
  CameraSlot* camera = MonitorCamera(monitor);
  if (!camera) return;
  // Done ahead of the device test, so the monitor's view is set up even in a run that draws
  // nothing.
  SetupMonitorView(monitor);
  if (!DeviceReady()) return;
  // The shake displaces the camera for this drawing only.
  ApplyScreenShake(&camera->view.viewFrame);
  Zentrik::CDirect3DViewport::Viewport(camera->clipRect);
  if (camera->fogOn) {
    ClearWindow(camera->fogColour);
  } else {
    ClearScreen();
  }
  DrawCameraView(MonitorTable[monitor].camera);
  // Pairs with ApplyScreenShake above: a return added between the two would leave the displacement
  // in the camera's frame.
  RemoveScreenShake(&camera->view.viewFrame);
}

void DrawCameraView(int camera) {
  if (camera < 0 || camera >= kCameraCount) return;
  CameraSlot& c = CameraTable[camera];
  // Both globals must be set before DrawScene, because drawing code such as the mirror pass reads
  // the camera and the view through them rather than from arguments.
  CurrentCamera = &c;
  CurrentViewProjection = &c.view;
  DrawScene(c.clipRect, camera == MainCameraIndex ? 1 : 0, 1, 1);
}

void BindRendererGlobals() {
  // The renderer shares this batch and these states with the 2D layer and the mirror pass, which
  // reset and flush them directly.
  GlobalMeshRenderer.batch = &GlobalVertexBatch;
  GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
  GlobalMaterialStates.InitDeviceStates();
}

// Switching on does not empty the list first, so draw lights already there stay beside the
// level's. The mirror drawing passes 0 on its own to start a reflection with no draw lights.
void UseSceneLights(int on) {
  if (on == 1) {
    GlobalMaterialStates.SetVertexColorModulate(true);
    for (Light& light : LevelLights) GlobalMeshRenderer.AddDrawLight(&light);
  } else {
    GlobalMeshRenderer.ClearDrawLights();
    GlobalMaterialStates.SetVertexColorModulate(false);
  }
}
