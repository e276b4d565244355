// The view services the shell needs. The scene drawing is not built yet:
// the frame render only makes monitor 0's camera view the current one.
// The display, the screen services, the cameras and the monitors are in
// their own files.
#include "view/view_services.h"

#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "view/camera_tables.h"
#include "view/monitors.h"

uint32_t GameFrameCounter = 0;
int LevelStartFollowRow = -1;
ViewProjection* CurrentViewProjection = nullptr;
DynamicLightGroups* DynamicLightGroupsInstance = nullptr;

// Points the renderer at the batch its faces go to and the material states
// that bind them, and sets up the device's states.
void BindRendererGlobals() {
  GlobalMeshRenderer.batch = &GlobalVertexBatch;
  GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
  GlobalMaterialStates.InitDeviceStates();
}

void RenderFrame() {
  const int camera = MonitorTable[0].camera;
  if (camera < 0 || camera >= kCameraCount) return;
  SetupMonitorView(0);
  CurrentViewProjection = &CameraTable[camera].view;
}
