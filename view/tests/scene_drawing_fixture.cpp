// The scene drawing's tests' world; see scene_drawing_fixture.h.
#include "view/tests/scene_drawing_fixture.h"

#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "render/mesh_renderer.h"
#include "resources/level/tests/zone_scene_builder.h"
#include "shell/config_file.h"
#include "shell/directx/d3d_viewport.h"
#include "view/display_setup.h"
#include "view/monitors.h"
#include "shell/screen_size.h"
#include "view/camera_tables.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "view/visible_zones.h"

#include <cstdio>
#include <cstring>

// Builds a small scene for each test, takes it down again, and turns what was walked or drawn into
// text and counts that a test can compare. SetUp ties one camera slot to monitor 0 and makes it
// current; the Add methods then fill zones_ with boxes that share material_. After a walk or a
// draw, WalkedZones reads VisibleZoneList and TakeLog empties the device's call log. The camera,
// monitor and character tables are globals that outlive a test, so TearDown and RemoveBoxPerso
// have to put them back.
std::vector<std::string> WalkedZones() {
  std::vector<std::string> out;
  for (const ZoneView& z : VisibleZoneList) {
    char line[80];
    std::snprintf(line, sizeof line, "%s@%d,%d,%d,%d", z.zone.c_str(), z.rect.left, z.rect.top, z.rect.right,
                  z.rect.bottom);
    out.push_back(line);
  }
  return out;
}

void SceneDrawingTest::SetUp() {
  MaterialStatesTest::SetUp();
  SelectDevice(2);
  GlobalMaterialStates = MaterialStateManager{};
  BindRendererGlobals();
  ScreenWidth = 640;
  ScreenHeight = 480;
  // The rectangle's edges are inclusive: 0 to 639 is 640 columns and 0 to 479 is 480 rows.
  ScreenRectSet(&FullScreenRect, 0, 0, 639, 479);
  Zentrik::CDirect3DViewport::Viewport(FullScreenRect);
  zones_.Clear();
  material_.diffuse = Vec4{0.5f, 0.6f, 0.7f, 1.0f};
  CameraSlot& c = camera();
  c = CameraSlot{};
  c.fieldOfView = 76.0f;
  c.view.SetNear(1.0f);
  c.view.SetFar(5000.0f);
  std::strcpy(c.zoneCode, "AB");
  MonitorTable[0] = Monitor{1, kSceneCamera, 0, 0, 640, 480};
  MainCameraIndex = kSceneCamera;
  // Runs after the camera's field of view and distances and the monitor's row are filled in,
  // because the view is fitted from them.
  SetupMonitorView(0);
  CurrentCamera = &c;
  CurrentViewProjection = &c.view;
  GameOptionFlags = kOptionLightingHigh;
  FrameNumber = 0;
  ResetVisibleZoneCodes();
  // Comes last, so that a test's log starts without the calls made by this setup.
  platform::fake::ClearDisplayCalls();
}

void SceneDrawingTest::TearDown() {
  ResetRenderLists();
  GlobalMeshRenderer.ClearDrawLights();
  CurrentCamera = nullptr;
  CurrentViewProjection = nullptr;
  MonitorTable[0] = Monitor{};
  camera() = CameraSlot{};
  zones_.Clear();
  MaterialStatesTest::TearDown();
}

CameraSlot& SceneDrawingTest::camera() { return CameraTable[kSceneCamera]; }

MeshNode* SceneDrawingTest::AddPart(const std::string& zone, const Vec3& at, const Vec3& half, uint32_t kind) {
  return zones_.AddPart(zone, at, half, &material_, kind);
}

MeshNode* SceneDrawingTest::AddPortal(const std::string& name, const std::string& a, const std::string& b,
                                      const Vec3& at, const Vec3& half, bool open) {
  return zones_.AddPortal(name, a, b, at, half, &material_, open);
}

Perso& SceneDrawingTest::AddBoxPerso(int row, const char* zone, const Vec3& half) {
  MeshNode* part = AddPart("YY", Vec3{0, 0, 0}, half);
  // One entry of 8 vertices, to go with the single node of the skeleton in perso.model.
  part->mesh->boneVertexCounts = {8};
  Perso& perso = PersoTable[row];
  perso.life = 2;
  perso.flags = kPersoFlagsDefault;
  std::strcpy(perso.zoneCode, zone);
  perso.model.nodes.push_back(
      std::make_unique<MeshNode>(&perso.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  // Node 0 stays without a mesh; node 1 gets the box, sharing the mesh of the part in zone "YY".
  for (int i = 0; i < 2; ++i)
    perso.secondModel.nodes.push_back(
        std::make_unique<MeshNode>(&perso.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  perso.secondModel.nodes[1]->mesh = part->mesh;
  // The row holds this as a raw pointer, so each AddBoxPerso needs a RemoveBoxPerso, which deletes
  // it.
  perso.drawStyle = NewDrawStyle(DrawStyleKind::kHuman);
  return perso;
}

void SceneDrawingTest::RemoveBoxPerso(int row) {
  Perso& perso = PersoTable[row];
  delete perso.drawStyle;
  perso.drawStyle = nullptr;
  perso.model.nodes.clear();
  perso.secondModel.nodes.clear();
  perso.life = 0;
  std::strcpy(perso.zoneCode, "XX");
}

std::vector<std::string> SceneDrawingTest::TakeLog() {
  std::vector<std::string> lines = Calls();
  platform::fake::ClearDisplayCalls();
  return lines;
}

int SceneDrawingTest::DrawPrimitives(const std::vector<std::string>& lines) {
  int n = 0;
  // rfind with position 0 can match only at the start of the line, so this is a prefix test whose
  // true adds 1.
  for (const std::string& l : lines) n += l.rfind("DrawPrimitive", 0) == 0;
  return n;
}

int SceneDrawingTest::DrawnVertices(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& l : lines) {
    unsigned count = 0;
    // The literal text must match before a number is read: "DrawPrimitive TRIANGLELIST 0x2C4 36"
    // adds 36, while a line with another primitive type or format adds nothing.
    if (std::sscanf(l.c_str(), "DrawPrimitive TRIANGLELIST 0x2C4 %u", &count) == 1) n += static_cast<int>(count);
  }
  return n;
}
