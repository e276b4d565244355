// The scene drawing's tests' world; see scene_drawing_fixture.h.
#include "view/tests/scene_drawing_fixture.h"

#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "render/mesh_renderer.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/level/level_tables.h"
#include "shell/config_file.h"
#include "shell/directx/d3d_viewport.h"
#include "view/display_setup.h"
#include "view/monitors.h"
#include "shell/screen_size.h"
#include "view/camera_tables.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "view/visible_zones.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// A box of 12 faces, each facing out.
CompiledMesh BoxMesh(const Vec3& h, Material* material) {
  TestMeshBuilder b;
  for (int i = 0; i < 8; ++i) b.Vertex(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
  const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  const Vec3 corner[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z},
                          {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {-h.x, h.y, h.z},  {h.x, h.y, h.z}};
  for (const auto& q : quads) {
    for (const auto& tri : {std::array<uint16_t, 3>{q[0], q[1], q[2]}, std::array<uint16_t, 3>{q[0], q[2], q[3]}}) {
      // Outward: (b - a) x (c - a) along the centroid's direction.
      Vec3 e1, e2, n, c;
      Vec3Sub(&e1, corner[tri[1]], corner[tri[0]]);
      Vec3Sub(&e2, corner[tri[2]], corner[tri[0]]);
      Vec3Cross(&n, e1, e2);
      c = Vec3{corner[tri[0]].x + corner[tri[1]].x + corner[tri[2]].x, corner[tri[0]].y + corner[tri[1]].y +
               corner[tri[2]].y, corner[tri[0]].z + corner[tri[1]].z + corner[tri[2]].z};
      if (Vec3Dot(n, c) >= 0) {
        b.Face(tri[0], tri[1], tri[2]);
      } else {
        b.Face(tri[0], tri[2], tri[1]);
      }
    }
  }
  CompiledMesh mesh = b.Build();
  mesh.materialFaceCounts = {12};
  mesh.materialGroupCount = 1;
  mesh.materials = {material};
  mesh.flags |= kMeshHasLitVertices;
  return mesh;
}

void ClearLevelTables() {
  ZoneMap.clear();
  ZonePartLists.clear();
  ZoneObjectLists.clear();
  PortalObjectMap.clear();
  ObjectWordListRefs.clear();
  ObjectFaceMaterialRefs.clear();
  VisibleObjectList.clear();
  VisibleZoneList.clear();
}

}  // namespace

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
  ScreenRectSet(&FullScreenRect, 0, 0, 639, 479);
  Zentrik::CDirect3DViewport::Viewport(FullScreenRect);
  ClearLevelTables();
  material_.diffuse = Vec4{0.5f, 0.6f, 0.7f, 1.0f};
  CameraSlot& c = camera();
  c = CameraSlot{};
  c.fieldOfView = 76.0f;
  c.view.SetNear(1.0f);
  c.view.SetFar(5000.0f);
  std::strcpy(c.zoneCode, "AB");
  MonitorTable[0] = Monitor{1, kSceneCamera, 0, 0, 640, 480};
  MainCameraIndex = kSceneCamera;
  SetupMonitorView(0);
  CurrentCamera = &c;
  CurrentViewProjection = &c.view;
  GameOptionFlags = kOptionLightingHigh;
  FrameNumber = 0;
  ResetVisibleZoneCodes();
  platform::fake::ClearDisplayCalls();
}

void SceneDrawingTest::TearDown() {
  ClearLevelTables();
  ResetRenderLists();
  GlobalMeshRenderer.ClearDrawLights();
  CurrentCamera = nullptr;
  CurrentViewProjection = nullptr;
  MonitorTable[0] = Monitor{};
  camera() = CameraSlot{};
  nodes_.clear();
  meshes_.clear();
  MaterialStatesTest::TearDown();
}

CameraSlot& SceneDrawingTest::camera() { return CameraTable[kSceneCamera]; }

MeshNode* SceneDrawingTest::AddPart(const std::string& zone, const Vec3& at, const Vec3& half, uint32_t kind) {
  meshes_.push_back(std::make_unique<CompiledMesh>(BoxMesh(half, &material_)));
  nodes_.push_back(std::make_unique<MeshNode>(WorldFrame(), at, Quaternion{0, 0, 0, 1}, 1.0f));
  MeshNode* node = nodes_.back().get();
  node->name = zone + "_PART";
  node->mesh = meshes_.back().get();
  node->objectFlags = kObjectDrawn;
  node->kindWord = kind;
  const int32_t index = static_cast<int32_t>(ObjectWordListRefs.size());
  ObjectWordListRefs.push_back(nullptr);
  ObjectFaceMaterialRefs.push_back(nullptr);
  ZoneEntry& entry = ZonePartLists[zone];
  entry.code = zone;
  entry.members.push_back(ZoneMember{node, index});
  ZoneMap[zone].code = zone;
  return node;
}

MeshNode* SceneDrawingTest::AddPortal(const std::string& name, const std::string& a, const std::string& b,
                                      const Vec3& at, const Vec3& half, bool open) {
  meshes_.push_back(std::make_unique<CompiledMesh>(BoxMesh(half, &material_)));
  nodes_.push_back(std::make_unique<MeshNode>(WorldFrame(), at, Quaternion{0, 0, 0, 1}, 1.0f));
  MeshNode* node = nodes_.back().get();
  node->name = name;
  node->mesh = meshes_.back().get();
  node->objectFlags = kObjectPortalOrDoor;
  PortalObjectMap[name] = PortalObjectRef{node, static_cast<uint8_t>(open ? 1 : 0)};
  ZoneMap[a].code = a;
  ZoneMap[a].portals[name] = b;
  ZoneMap[b].code = b;
  ZoneMap[b].portals[name] = a;
  return node;
}

Perso& SceneDrawingTest::AddBoxPerso(int row, const char* zone, const Vec3& half) {
  MeshNode* part = AddPart("YY", Vec3{0, 0, 0}, half);
  part->mesh->boneVertexCounts = {8};
  Perso& perso = PersoTable[row];
  perso.life = 2;
  perso.flags = kPersoFlagsDefault;
  std::strcpy(perso.zoneCode, zone);
  perso.model.nodes.push_back(
      std::make_unique<MeshNode>(&perso.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  for (int i = 0; i < 2; ++i)
    perso.secondModel.nodes.push_back(
        std::make_unique<MeshNode>(&perso.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  perso.secondModel.nodes[1]->mesh = part->mesh;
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
  for (const std::string& l : lines) n += l.rfind("DrawPrimitive", 0) == 0;
  return n;
}

int SceneDrawingTest::DrawnVertices(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& l : lines) {
    unsigned count = 0;
    if (std::sscanf(l.c_str(), "DrawPrimitive TRIANGLELIST 0x2C4 %u", &count) == 1) n += static_cast<int>(count);
  }
  return n;
}
