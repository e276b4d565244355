// The zone and portal walk of one view and the probe that chooses the zone
// it starts from; see scene_drawing.h. The walk is depth first: the zone
// pushed last is walked next. A portal already passed on the way to the
// current zone is not passed again, so the walk cannot loop, but a zone
// reached through two portals is walked once per portal.
#include "view/scene_drawing.h"

#include "characters/perso.h"
#include "math/collision/last_hit.h"
#include "math/collision/world_segment_queries.h"
#include "math/quaternion.h"
#include "resources/level/level_tables.h"
#include "shell/config_file.h"
#include "shell/directx/d3d_viewport.h"
#include "view/camera_tables.h"
#include "view/debug_overlays.h"
#include "view/display_setup.h"
#include "view/mirrors.h"
#include "view/projection/box_screen_rect.h"
#include "view/screen_rect_overlap.h"
#include "view/view_services.h"
#include "view/visible_zones.h"

#include <cstring>

std::vector<ZoneView> VisibleZoneList;
std::vector<VisibleObject> VisibleObjectList;
int FogThisFrame = 0;
Vec3 CameraPosition{0.0f, 0.0f, 0.0f};

namespace {

// The zones waiting to be walked, and the portals passed on the way to the
// zone being walked: the keys of PortalObjectMap (which outlive the walk)
// after a first entry that matches no portal. Both keep their room from
// view to view.
std::vector<ZoneView> g_walkStack;
std::vector<const std::string*> g_traversedPortals;
const std::string kNoPortal = "?";

bool Traversed(const std::string& portal) {
  for (const std::string* p : g_traversedPortals)
    if (*p == portal) return true;
  return false;
}

void AddVisibleNodes(ViewProjection& view, const std::map<std::string, ZoneEntry>& lists, const std::string& zone,
                     const ScreenRect& rect, std::vector<VisibleObject>& found) {
  auto it = lists.find(zone);
  if (it == lists.end()) return;
  for (const ZoneMember& m : it->second.members) {
    if (!m.node || !m.node->mesh) continue;
    if (view.TestOrientedBox(&m.node->frame, MeshBoundingBox(*m.node->mesh)) == kOutsideView) continue;
    found.push_back(VisibleObject{m.node, m.objectIndex, rect});
  }
}

// The rectangle through which the portal node is seen, false when none of
// it is: the whole screen while its box reaches in front of the near plane
// (the camera stands in the doorway).
bool PortalRect(ViewProjection& view, MeshNode* node, ScreenRect* rect) {
  if (!node || !node->mesh) return false;
  const OrientedBox box = MeshBoundingBox(*node->mesh);
  if (view.TestOrientedBox(&node->frame, box) & kOutcodeNear) {
    *rect = FullScreenRect;
    return true;
  }
  BoxScreenRect seen;
  ComputeBoxScreenRect(&seen, view, &node->frame, box);
  *rect = seen.rect;
  return seen.visible != 0;
}

// Pushes the neighbours of `zone` seen through its open portals within R.
void PushNeighbours(ViewProjection& view, const std::string& zone, const ScreenRect& R) {
  auto z = ZoneMap.find(zone);
  if (z == ZoneMap.end()) return;
  for (const auto& [portal, neighbour] : z->second.portals) {
    if (Traversed(portal)) continue;
    auto p = PortalObjectMap.find(portal);
    if (p == PortalObjectMap.end() || !p->second.linked) continue;
    ScreenRect seen;
    if (!PortalRect(view, p->second.node, &seen) || !Overlap(seen, R)) continue;
    g_walkStack.push_back(ZoneView{neighbour, Intersection(R, seen)});
    g_traversedPortals.push_back(&p->first);
  }
}

void SetZoneCode(CameraSlot* camera, const char* code) {
  camera->zoneCode[0] = code[0];
  camera->zoneCode[1] = code[0] ? code[1] : '\0';
  camera->zoneCode[2] = '\0';
}

bool ProbeHit(CameraSlot* camera, const Vec3& start, const Vec3& end) {
  if (!CollideSegment(&start, &end)) return false;
  SetZoneCode(camera, LastHit.name);
  return true;
}

}  // namespace

OrientedBox MeshBoundingBox(const CompiledMesh& mesh) {
  OrientedBox box;
  static_assert(sizeof box == sizeof mesh.bounds);
  std::memcpy(&box, mesh.bounds.data(), sizeof box);
  return box;
}

void ResetVisibleZoneCodes() { VisibleZoneCodes = "XX-"; }

void ProbeCameraZone(CameraSlot* camera) {
  if (!camera) return;
  if (camera->keepZone) {
    if (HeroPerso) SetZoneCode(camera, HeroPerso->zoneCode);
    return;
  }
  const Vec3& c = CameraPosition;
  if (ProbeHit(camera, Vec3{c.x, c.y - 50.0f, c.z}, Vec3{c.x, c.y + 2000.0f, c.z})) return;
  Frame* frame = &camera->view.viewFrame;
  FrameUpdateWorld(frame);
  const Vec3 offsets[6] = {{0.0f, 0.0f, 3000.0f},     {0.0f, 0.0f, -3000.0f},   {0.0f, 3000.0f, 3000.0f},
                           {0.0f, 3000.0f, -3000.0f}, {3000.0f, 3000.0f, 0.0f}, {-3000.0f, 3000.0f, 0.0f}};
  for (const Vec3& d : offsets) {
    Vec3 turned;
    QuatRotateVec3(&turned, frame->worldQ, d);
    if (ProbeHit(camera, c, Vec3{c.x + turned.x, c.y + turned.y, c.z + turned.z})) return;
  }
  if (camera->zoneCode[0] == '\0' && HeroPerso) SetZoneCode(camera, HeroPerso->zoneCode);
}

void TraverseZones() {
  ViewProjection& view = *CurrentViewProjection;
  ScreenRect viewport;
  Zentrik::CDirect3DViewport::GetViewport(&viewport);
  view.SetClipRect(viewport);
  VisibleObjectList.clear();
  g_walkStack.clear();
  g_traversedPortals.clear();
  g_traversedPortals.push_back(&kNoPortal);

  FrameUpdateWorld(&view.viewFrame);
  CameraPosition = view.viewFrame.worldPos;
  ProbeCameraZone(CurrentCamera);
  const char* code = CurrentCamera ? CurrentCamera->zoneCode : "";
  g_walkStack.push_back(ZoneView{std::string(code, strnlen(code, 2)), viewport});

  while (!g_walkStack.empty()) {
    // Moved out before the pushes below reallocate the stack.
    const ZoneView walked = std::move(g_walkStack.back());
    g_walkStack.pop_back();
    const std::string& zone = walked.zone;
    const ScreenRect& R = walked.rect;
    view.SetClipRect(R);
    Zentrik::CDirect3DViewport::Viewport(R);
    VisibleZoneCodes.append(zone, 0, 2).push_back('-');
    if (!(GameOptionFlags & kOptionZoneWireframe)) {
      AddVisibleNodes(view, ZonePartLists, zone, R, VisibleObjectList);
      AddVisibleNodes(view, ZoneObjectLists, zone, R, VisibleObjectList);
    } else {
      DrawZoneWireframe(zone);
    }
    VisibleZoneList.push_back(walked);
    if (GameOptionFlags & kOptionSceneDrawing) CollectZoneMirrors(zone);
    const size_t before = g_walkStack.size();
    PushNeighbours(view, zone, R);
    if (g_walkStack.size() == before && !g_traversedPortals.empty()) g_traversedPortals.pop_back();
  }
}

void TraverseMirrorZones(const std::string& zone, const ScreenRect& rect, std::vector<VisibleObject>& found,
                         void (*visitZone)(const std::string& zone, const ScreenRect& rect)) {
  ViewProjection& view = *CurrentViewProjection;
  g_walkStack.clear();
  g_traversedPortals.clear();
  g_traversedPortals.push_back(&kNoPortal);
  g_walkStack.push_back(ZoneView{zone, rect});
  while (!g_walkStack.empty()) {
    const ZoneView walked = std::move(g_walkStack.back());
    g_walkStack.pop_back();
    const std::string& z = walked.zone;
    const ScreenRect& R = walked.rect;
    view.SetClipRect(R);
    VisibleZoneCodes.append(z, 0, 2).push_back('-');
    if (!(GameOptionFlags & kOptionZoneWireframe)) {
      AddVisibleNodes(view, ZonePartLists, z, R, found);
      AddVisibleNodes(view, ZoneObjectLists, z, R, found);
    } else {
      DrawZoneWireframe(z);
    }
    if (visitZone) visitZone(z, R);
    const size_t before = g_walkStack.size();
    PushNeighbours(view, z, R);
    if (g_walkStack.size() == before && !g_traversedPortals.empty()) g_traversedPortals.pop_back();
  }
}
