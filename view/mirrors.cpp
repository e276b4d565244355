// The mirror pass of the scene drawing and the collection of visible
// mirrors; see mirrors.h. The reflection's zone walk lives with the main
// walk (zone_walk.cpp), its node drawing with the zone drawing.
#include "view/mirrors.h"

#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/device3d.h"
#include "render/draw_flags.h"
#include "render/material.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "resources/level/level_tables.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/directx/directx_lists.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"
#include "view/camera_tables.h"
#include "view/display_setup.h"
#include "view/frame_render.h"
#include "view/light_sampling.h"
#include "view/projection/box_screen_rect.h"
#include "view/scene_drawing.h"
#include "view/screen_rect_overlap.h"
#include "view/view_services.h"
#include "view/zone_drawing.h"
#include "weapons/world_objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::vector<MirrorEntry> MirrorList;
int MirrorSeen = 0;
int MirrorViewActive = 0;

namespace {

// Mirror surfaces: the node transformed, lit and drawn as a whole object.

// The vertical line the reflections are mirrored about while a pass runs,
// and the nodes a reflection's walk found.
float g_mirrorCentre = 0.0f;
std::vector<VisibleObject> g_reflectedObjects;
// The mirror being drawn, in the world: its plane's normal points to the
// side the camera stands on.
Plane g_mirrorPlane{{0.0f, 0.0f, 0.0f}, 0.0f};

// The plane through the mirror node's origin, in its own space.
Plane MirrorPlane(const MeshNode& node) {
  if (node.objectFlags & kObjectMirrorAlongX) return Plane{{0.0f, 0.0f, -1.0f}, 0.0f};
  return Plane{{-1.0f, 0.0f, 0.0f}, 0.0f};
}

Vec3 ReflectPointInPlane(const Vec3& p, const Plane& plane) {
  const float s = 2.0f * (Vec3Dot(p, plane.normal) - plane.d);
  return Vec3{p.x - s * plane.normal.x, p.y - s * plane.normal.y, p.z - s * plane.normal.z};
}

Vec3 UnitDifference(const Vec3& a, const Vec3& b) {
  Vec3 d;
  Vec3Sub(&d, a, b);
  const float length = std::sqrt(Vec3LengthSq(d));
  return length > 0.0f ? Vec3{d.x / length, d.y / length, d.z / length} : d;
}

// The view frame placed as the camera reflected in the mirror's plane. The
// reflected axes are left-handed; turning x round makes a rotation of them,
// whose picture is the mirror image of the reflection (undone on screen by
// the negated horizontal scale).
void ReflectViewFrame(Frame* viewFrame, MeshNode& mirror) {
  const Plane plane = MirrorPlane(mirror);
  const Vec3 points[4] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  Vec3 r[4];
  for (int k = 0; k < 4; ++k) {
    TransformPointBetweenFrames(&r[k], &mirror.frame, viewFrame, points[k]);
    r[k] = ReflectPointInPlane(r[k], plane);
  }
  const Vec3& o = r[0];
  FrameSetPosition(viewFrame, &mirror.frame, o);
  FrameSetOrientation(viewFrame, &mirror.frame,
                      QuatFromBasis(UnitDifference(o, r[3]), UnitDifference(r[2], o), UnitDifference(r[1], o)));
}

// The world plane of the mirror, facing the eye.
Plane WorldMirrorPlane(MeshNode& mirror, const Vec3& eye) {
  const Plane local = MirrorPlane(mirror);
  FrameUpdateWorld(&mirror.frame);
  Vec3 n;
  QuatRotateVec3(&n, mirror.frame.worldQ, local.normal);
  float d = Vec3Dot(n, mirror.frame.worldPos);
  if (Vec3Dot(n, eye) - d < 0.0f) {
    n = Vec3{-n.x, -n.y, -n.z};
    d = -d;
  }
  return Plane{n, d};
}

// True when the node's box lies wholly behind the mirror (touching counts
// as behind): the reflected camera stands there, and what is there (the
// wall the mirror hangs on) would hide the whole reflection.
bool BehindMirror(MeshNode& node) {
  constexpr float kTouching = 0.5f;
  const OrientedBox box = MeshBoundingBox(*node.mesh);
  for (int c = 0; c < 8; ++c) {
    Vec3 p = box.centre;
    const float half[3] = {box.halfSizes.x, box.halfSizes.y, box.halfSizes.z};
    for (int k = 0; k < 3; ++k) {
      const float s = (c & (1 << k)) ? half[k] : -half[k];
      p = Vec3{p.x + box.axes[k].x * s, p.y + box.axes[k].y * s, p.z + box.axes[k].z * s};
    }
    Vec3 w;
    FrameLocalToWorldPoint(&w, &node.frame, p);
    if (Vec3Dot(g_mirrorPlane.normal, w) - g_mirrorPlane.d > kTouching) return false;
  }
  return true;
}

// The mirror's rectangle as the reflected camera sees it (the whole
// mirrored screen while the mirror reaches before the near plane).
bool ReflectedMirrorRect(ViewProjection& view, MeshNode& mirror, ScreenRect* rect) {
  const OrientedBox box = MeshBoundingBox(*mirror.mesh);
  if (view.TestOrientedBox(&mirror.frame, box) & kOutcodeNear) {
    *rect = MirrorScreenRect(FullScreenRect, g_mirrorCentre);
    return true;
  }
  BoxScreenRect seen;
  ComputeBoxScreenRect(&seen, view, &mirror.frame, box);
  *rect = seen.rect;
  return seen.visible != 0;
}

// The real screen rectangle, kept on the screen (the Direct3D viewport
// takes no negative corner).
ScreenRect OnScreen(const ScreenRect& r) {
  ScreenRect s = r;
  s.left = std::max(s.left, FullScreenRect.left);
  s.top = std::max(s.top, FullScreenRect.top);
  s.right = std::min(s.right, FullScreenRect.right);
  s.bottom = std::min(s.bottom, FullScreenRect.bottom);
  if (s.right < s.left) s.right = s.left;
  if (s.bottom < s.top) s.bottom = s.top;
  return s;
}

void ClearDepth(const ScreenRect& r) {
  if (!Zentrik::D3DViewportObject) return;
  const platform::Rect area{r.left, r.top, r.right + 1, r.bottom + 1};
  Zentrik::D3DViewportObject->Clear(&area, 1, platform::D3DCLEAR_ZBUFFER, 0, 1.0f);
}

// One reflection: its own scene, flushed, then the depth cleared over the
// part of the screen it covers.
void DrawReflection(MeshNode& mirror, const ScreenRect& mirroredRect, int flushDeferred) {
  platform::Device3D* device = Zentrik::D3DDeviceObject;
  MirrorViewActive = 1;
  GlobalMaterialStates.BeginFrame();
  if (device) device->BeginScene();
  GlobalVertexBatch.Reset();
  ResetRenderLists();
  UseSceneLights(0);
  UseViewForEffects(*CurrentViewProjection);
  DrawMirrorView(mirror.name, mirroredRect);
  UseReflectedRect(mirroredRect);
  DrawProjectiles();
  DrawAllFXForPass("XX");
  if (flushDeferred) GlobalMeshRenderer.FlushDeferredPolygons();
  GlobalVertexBatch.Flush();
  if (device) device->EndScene();
  ClearDepth(OnScreen(MirrorScreenRect(mirroredRect, g_mirrorCentre)));
  MirrorViewActive = 0;
}

void DrawMirrorSurfaces(int flushDeferred) {
  platform::Device3D* device = Zentrik::D3DDeviceObject;
  MeshRenderer& r = GlobalMeshRenderer;
  ResetRenderLists();
  if (device) device->BeginScene();
  GlobalVertexBatch.Reset();
  GlobalMaterialStates.BeginFrame();
  const bool fog = CurrentCamera && CurrentCamera->fogOn == 1;
  for (const MirrorEntry& m : MirrorList) {
    if (!m.node || !m.node->mesh) continue;
    if (fog) r.fogMode = kFogFromDepth;
    for (Material* material : m.node->mesh->materials)
      if (material) material->flags |= kMaterialKeepDepthWrites;
    r.DrawMesh(*CurrentViewProjection, &m.node->frame, *m.node->mesh, kDrawSceneNode, 0);
  }
  if (flushDeferred) r.FlushDeferredPolygons();
  GlobalVertexBatch.Flush();
  if (device) device->EndScene();
}

}  // namespace

ScreenRect MirrorScreenRect(const ScreenRect& rect, float centreX) {
  const int32_t twice = static_cast<int32_t>(std::lround(2.0f * centreX));
  ScreenRect m = rect;
  m.left = twice - rect.right;
  m.right = twice - rect.left;
  return m;
}

void UseReflectedRect(const ScreenRect& mirroredRect) {
  ViewProjection& view = *CurrentViewProjection;
  // Culling in the mirrored screen, with the scales it computes; then the
  // horizontal scale alone turned round, so that points land on the real
  // screen inside the mirror image of the rectangle.
  view.SetClipRect(mirroredRect);
  view.scaleX = -view.scaleX;
  Zentrik::CDirect3DViewport::Viewport(OnScreen(MirrorScreenRect(mirroredRect, g_mirrorCentre)));
}

void CollectZoneMirrors(const std::string& zone) {
  auto it = ZoneObjectLists.find(zone);
  if (it == ZoneObjectLists.end()) return;
  ViewProjection& view = *CurrentViewProjection;
  for (const ZoneMember& member : it->second.members) {
    MeshNode* node = member.node;
    if (!node || !node->mesh || !(node->objectFlags & kObjectMirror)) continue;
    if (view.TestOrientedBox(&node->frame, MeshBoundingBox(*node->mesh)) == kOutsideView) continue;
    MirrorEntry entry{node, ScreenRect{}};
    Zentrik::CDirect3DViewport::GetViewport(&entry.rect);
    MirrorList.push_back(entry);
    MirrorSeen = 1;
  }
}

void DrawMirrorPass(const ScreenRect& cameraRect, int flushDeferred) {
  ViewProjection& view = *CurrentViewProjection;
  Frame* viewFrame = &view.viewFrame;
  FrameUpdateWorld(viewFrame);
  const Vec3 savedPosition = viewFrame->worldPos;
  const Quaternion savedOrientation = viewFrame->worldQ;
  const float scaleX = view.scaleX, scaleY = view.scaleY;
  const float centreX = view.centreX, centreY = view.centreY;
  g_mirrorCentre = centreX;
  const ScreenRect mirroredCamera = MirrorScreenRect(cameraRect, centreX);

  for (const MirrorEntry& m : MirrorList) {
    if (!m.node || !m.node->mesh) continue;
    g_mirrorPlane = WorldMirrorPlane(*m.node, savedPosition);
    ReflectViewFrame(viewFrame, *m.node);
    view.SetClipRect(mirroredCamera);
    ScreenRect seen;
    if (ReflectedMirrorRect(view, *m.node, &seen) && Overlap(seen, mirroredCamera))
      DrawReflection(*m.node, Intersection(seen, mirroredCamera), flushDeferred);
    FrameSetPosition(viewFrame, WorldFrame(), savedPosition);
    FrameSetOrientation(viewFrame, WorldFrame(), savedOrientation);
    view.SetClipRect(cameraRect);
    Zentrik::CDirect3DViewport::Viewport(cameraRect);
    view.SetScales(scaleX, scaleY);
    view.SetCentre(centreX, centreY);
  }
  DrawMirrorSurfaces(flushDeferred);
}

void DrawMirrorView(const std::string& mirrorName, const ScreenRect& mirroredRect) {
  const std::string zone = mirrorName.substr(0, std::min<size_t>(2, mirrorName.size()));
  if (CurrentCamera) {
    std::memset(CurrentCamera->zoneCode, 0, sizeof CurrentCamera->zoneCode);
    std::memcpy(CurrentCamera->zoneCode, zone.data(), zone.size());
  }
  g_reflectedObjects.clear();
  TraverseMirrorZones(zone, mirroredRect, g_reflectedObjects, [](const std::string& z, const ScreenRect& rect) {
    ViewProjection& view = *CurrentViewProjection;
    const float sx = view.scaleX, sy = view.scaleY, cx = view.centreX, cy = view.centreY;
    UseReflectedRect(rect);
    DrawObjAnimsForPass(z);
    DrawMirrorPersosInZone(z);
    DrawAllFXForPass(z.c_str());
    DrawPickupsInZone(z);
    view.SetClipRect(rect);
    view.SetScales(sx, sy);
    view.SetCentre(cx, cy);
  });
  UseSceneLights(0);
  SubmitZoneDynamicLights(0);
  GlobalMaterialStates.SetVertexColorModulate(true);
  const size_t n = g_reflectedObjects.size();
  const bool backwards = (FrameNumber & 1) != 0;
  for (size_t k = 0; k < n; ++k) {
    const VisibleObject& entry = g_reflectedObjects[backwards ? n - 1 - k : k];
    if (!entry.node || !entry.node->mesh || !(entry.node->objectFlags & kObjectDrawn)) continue;
    if (BehindMirror(*entry.node)) continue;
    UseReflectedRect(entry.rect);
    DrawReflectedZoneObject(entry);
  }
  GlobalMeshRenderer.ClearDrawLights();
}
