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

// The displayed pickup (-1 none), the hero's reaction timer (s), the hero's
// object-use timer (s) and the moved-objects flag.
extern int DisplayedPickupIndex;
extern float HeroReactionTimer;
extern float HeroObjectUseTimer;
extern int BoxesDirty;
// The state of the removal of dead characters.
extern int DeadPersoRemovalState;

// The sniper scope control held for the scripts.
class SniperControl {
 public:
  virtual ~SniperControl() = default;
  // A key pressed while the scope is held; 0 ends the key's handling.
  virtual int HandleKey(int keyNumber) = 0;
  // The frame's input while the scope is held; its result becomes the
  // slot's active word, and 0 keeps the hero's own controls idle.
  virtual int HandleInput() { return 1; }
  // Once per frame of the main view: the breathing sway and the reload.
  virtual void Update(float) {}
};
struct SniperControlSlotRecord {
  int32_t active = 0;
  SniperControl* control = nullptr;
};
// The slot the scripts hold the sniper control in (created by the game's
// managers).
extern SniperControlSlotRecord* SniperControlSlot;

// The first damage factor (1.0 at the easiest difficulty).
extern float DamageFactorFirst;
extern float DamageFactorSecond;

// Starts animation `animation` of the object-animation row in play mode
// `mode`.
void SetObjAnimation(int row, int animation, int mode);

void ClearFlaggedObjectNames();
void InitObjActions();
// Puts the doors and destructible objects back in their start poses; no
// object action exists until the world objects are built.
void ResetAllObjActions();

// Per-frame steps.

void ComputeAllViewPoints();
void GereAllObjAction();
void GereAllObjAnims();

// What the scene drawing asks of the weapons and world objects.
// Creates and aims the hero's laser sight while a laser weapon is held; no
// weapon has a laser sight yet.
void UpdateLaserSight();
// Draws the effects of one pass: the effect lists' draw for that pass code
// ("XX": the effects of no zone).
void DrawAllFXForPass(const char* passCode);
// The first node of the model that has a mesh, drawn at `frame` (flags
// 0x6700000); nothing for a model without a mesh.
void DrawObjectFirstMesh(ViewProjection& view, Frame* frame, MeshObject& model);
// Clears the colour and depth of the current viewport of the game window
// with that ARGB colour.
void ClearWindow(uint32_t argb);
