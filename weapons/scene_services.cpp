// What the scene drawing asks of the weapons and world objects: the laser
// sight, the effects of a pass, the drawing of one object's first mesh and
// the clear of the game window.
#include "weapons/world_objects.h"

#include "fx/fx_managers.h"
#include "render/draw_flags.h"
#include "render/mesh_renderer.h"
#include "resources/scene/mesh_object.h"
#include "shell/directx/directdraw_window.h"
#include "shell/frame_state.h"
#include "view/view_services.h"

namespace {
// Transformed, clipped at the near plane, lit and drawn in camera space.
}  // namespace

// No weapon has a laser sight until the weapons subsystem.
LaserSightDisplay LaserDisplaySwitches;
LaserSightDisplay PointerDisplaySwitches;

void UpdateLaserSight() {}

void DrawAllFXForPass(const char* passCode) {
  const float dt = static_cast<float>(LapTime);
  if (GenManagerList) GenManagerList->StepEmitters(FrameNumber, dt, passCode);
  if (FXListRegistryInstance) FXListRegistryInstance->DrawAll(FrameNumber, dt, passCode);
}

void DrawObjectFirstMesh(ViewProjection& view, Frame* frame, MeshObject& model) {
  for (const auto& node : model.nodes) {
    if (!node || !node->mesh) continue;
    GlobalMeshRenderer.DrawMesh(view, frame, *node->mesh, kDrawSceneNode, 0);
    return;
  }
}

void ClearWindow(uint32_t argb) { Zentrik::CDirectDrawWindow::Clear(argb, false); }
