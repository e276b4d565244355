// The scene drawing: the world as one camera sees it, drawn into the current
// viewport. A walk from the zone the camera stands in through the open
// portals finds the zones in view, each with the screen rectangle through
// which it is seen, and the static geometry and objects of each zone inside
// that rectangle; then the zones' geometry, animated objects, characters,
// pickups and effects are drawn, the projectiles and the effects of no zone
// after them, and the deferred polygons last, in scenes of its own.
//
// The per-view lists describe only the view being drawn; VisibleZoneCodes
// (visible_zones.h) gathers the zones walked by every view of the frame.
#pragma once

#include "shell/screen_rect.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <vector>

class MeshNode;
struct CameraSlot;

// A zone and the rectangle through which it is seen; its name's first two
// characters are the zone code.
struct ZoneView {
  std::string zone;
  ScreenRect rect;
};
// A node of a zone found inside the rectangle of the zone's view.
struct VisibleObject {
  MeshNode* node = nullptr;
  int32_t objectIndex = 0;
  ScreenRect rect;
};

// The zones walked for the current view, in walk order (a zone reached
// through two portals is listed twice), and the nodes found visible.
extern std::vector<ZoneView> VisibleZoneList;
extern std::vector<VisibleObject> VisibleObjectList;
// Set while the current camera has fog: the drawing then fogs each draw,
// or not for a node flagged as not fogged.
extern int FogThisFrame;
// The world position of the current view, taken when the walk starts.
extern Vec3 CameraPosition;

// Draws the scene of CurrentCamera / CurrentViewProjection (the caller sets
// both). `mainView`: the view of monitor 0's camera (it advances the sniper
// scope); `keepDebugView` 0 leaves the zone wireframe view out;
// `flushDeferred` 0 keeps the translucent faces of the main scene unflushed.
void DrawScene(const ScreenRect& cameraRect, int mainView, int keepDebugView, int flushDeferred);
// VisibleZoneCodes back to "XX-", once per frame before any view is drawn.
void ResetVisibleZoneCodes();
// The zone and portal walk of the current view (below DrawScene).
void TraverseZones();
// The zone the camera stands in: the hero's when the camera keeps its zone,
// else the zone of the floor below it or of the first scene object that
// rays around it hit; with no hit the old zone, or the hero's when it had
// none.
void ProbeCameraZone(CameraSlot* camera);
