// What the shell asks of weapons, projectiles and world objects: damage and
// healing, pickups, projectiles (in their own headers, included here for
// the callers) and the per-frame steps.
#pragma once

#include "math/frame.h"
#include "math/vec.h"
#include "weapons/attack_damage.h"
#include "weapons/character_attacks.h"
#include "weapons/damage.h"
#include "weapons/pickups.h"
#include "weapons/projectiles.h"

#include <cstdint>

class MeshObject;
struct ViewProjection;

// Where the last door-finding ray ended.
extern Vec3 DoorRayPoint;

// The displayed pickup (-1 none), the hero's reaction timer (s) and the
// moved-objects flag.
extern int DisplayedPickupIndex;
extern float HeroReactionTimer;
extern int BoxesDirty;
// The state of the removal of dead characters.
extern int DeadPersoRemovalState;

// The first damage factor (1.0 at the easiest difficulty).
extern float DamageFactorFirst;
extern float DamageFactorSecond;


// Per-frame steps.

void ComputeAllViewPoints();

// What the scene drawing asks of the weapons and world objects.
// Creates and aims the hero's laser sight while a laser weapon is held; no
// weapon has a laser sight yet.
void UpdateLaserSight();
// Whether the laser sight's beam and its pointer show in the first camera
// mode and in the others (set by the menus' display options).
struct LaserSightDisplay {
  int firstCameraMode = 1;
  int otherCameraModes = 1;
};
extern LaserSightDisplay LaserDisplaySwitches;
extern LaserSightDisplay PointerDisplaySwitches;
// Draws the effects of one pass: the effect lists' draw for that pass code
// ("XX": the effects of no zone).
void DrawAllFXForPass(const char* passCode);
// The first node of the model that has a mesh, drawn at `frame` (flags
// kDrawSceneNode); nothing for a model without a mesh.
void DrawObjectFirstMesh(ViewProjection& view, Frame* frame, MeshObject& model);
// Clears the colour and depth of the current viewport of the game window
// with that ARGB colour.
void ClearWindow(uint32_t argb);
