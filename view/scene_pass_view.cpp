// The scene drawing as the scene passes use it: the pass's view becomes the
// current one and monitor 0's camera looks through it (keeping the zone of
// the hero) while the scene is drawn, then gets its own view and zone rule
// back.
#include "view/scene_pass_view.h"

#include "render/scene_passes.h"
#include "view/camera_tables.h"
#include "view/monitors.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"

namespace {

// The camera a pass borrows, and its own view and keep-zone flag while it
// is lent.
CameraSlot* g_lentCamera = nullptr;
int32_t g_keptKeepZone = 0;
ViewProjection& KeptView() {
  static ViewProjection* kept = new ViewProjection();
  return *kept;
}

CameraSlot* MonitorZeroCamera() {
  const int camera = MonitorTable[0].camera;
  return camera >= 0 && camera < kCameraCount ? &CameraTable[camera] : nullptr;
}

void EnterPassView(ViewProjection& view) {
  CurrentViewProjection = &view;
  g_lentCamera = MonitorZeroCamera();
  CurrentCamera = g_lentCamera;
  if (!g_lentCamera) return;
  KeptView().Assign(g_lentCamera->view);
  g_lentCamera->view.Assign(view);
  g_keptKeepZone = g_lentCamera->keepZone;
  g_lentCamera->keepZone = 1;
}

void DrawPassScene(const ScreenRect& cameraRect, int32_t flushDeferred) {
  if (!CurrentViewProjection) return;
  DrawScene(cameraRect, 0, 0, flushDeferred);
}

// The camera gets its own flag back as well: left at 1, the main view
// would take the hero's zone for the camera's from then on, and a camera
// away from the hero would walk the zones from the wrong room.
void LeavePassView() {
  if (g_lentCamera) {
    g_lentCamera->view.Assign(KeptView());
    g_lentCamera->keepZone = g_keptKeepZone;
  }
  g_lentCamera = nullptr;
}

}  // namespace

void InstallScenePassDrawing() {
  ScenePassScene.enter = EnterPassView;
  ScenePassScene.drawScene = DrawPassScene;
  ScenePassScene.leave = LeavePassView;
}
