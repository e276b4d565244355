// Mirrors: level nodes of type "MIR". While the mirror option is on, the
// scene drawing collects the mirrors of the walked zones that are on
// screen, and before the main scene draws for each one the world as the
// camera reflected in the mirror's plane sees it, inside the mirror's
// screen rectangle; then it clears the depth there and draws the mirror
// surfaces with depth writes, so that the main scene cannot draw over the
// reflection behind them.
//
// A reflected camera sees the world mirrored: its pictures are walked and
// culled in that mirrored screen space (every rectangle of a reflection's
// walk is a mirrored one, so portals and zones compare as in the main
// walk) and drawn with the horizontal scale negated, which puts every node
// of the reflection, alike, at its place on the real screen.
#pragma once

#include "shell/screen_rect.h"

#include <string>
#include <vector>

class MeshNode;

struct MirrorEntry {
  MeshNode* node = nullptr;
  ScreenRect rect;  // the Direct3D viewport when the mirror was found
};

// The mirrors found visible by the current view's walk; MirrorSeen is set
// when one is added. Both are emptied by DrawScene.
extern std::vector<MirrorEntry> MirrorList;
extern int MirrorSeen;
// Set while a reflection is drawn; the halo effects leave their halos out.
extern int MirrorViewActive;

// Appends the zone's mirrors whose box is not wholly outside the view.
void CollectZoneMirrors(const std::string& zone);
// The reflections of MirrorList, then the mirror surfaces, in scenes of
// their own; `cameraRect` is DrawScene's camera rectangle.
void DrawMirrorPass(const ScreenRect& cameraRect, int flushDeferred);
// The walk and drawing of one reflection from the mirror's zone, within
// `mirroredRect` (a rectangle of the mirrored screen).
void DrawMirrorView(const std::string& mirrorName, const ScreenRect& mirroredRect);
// Culls in `mirroredRect` and draws, with the horizontal scale turned
// round (the frustum kept), into its mirror image on the real screen.
void UseReflectedRect(const ScreenRect& mirroredRect);
// The rectangle mirrored about the vertical line x = centreX.
ScreenRect MirrorScreenRect(const ScreenRect& rect, float centreX);
