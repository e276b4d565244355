// The level's doors and action objects: scene objects whose model names
// carry an action code at characters 3-5 become hinged doors ("DOR"),
// sliding doors ("SSU", "SSD", "SSL", "SSR") or destructible objects ("PMI",
// "PSD"). Doors swing or slide through their states each frame, may guard a
// passage whose portal they open, and are used by the hero, opened by the AI
// and driven by the scripts.
#pragma once

#include "math/quaternion.h"
#include "math/vec.h"

#include <cstdint>
#include <string>

inline constexpr int kObjActionCount = 200;

// Action kinds.
inline constexpr int32_t kObjActionHinged = 1;
inline constexpr int32_t kObjActionSliding = 2;
inline constexpr int32_t kObjActionDestructible = 5;

// Door states.
inline constexpr int32_t kDoorClosed = 0;
inline constexpr int32_t kDoorOpen = 1;
inline constexpr int32_t kDoorClosing = 4;
inline constexpr int32_t kDoorOpening = 5;
inline constexpr int32_t kDoorRattling = 6;

// Door locks.
inline constexpr int32_t kDoorFree = 0;
inline constexpr int32_t kDoorLocked = 1;
inline constexpr int32_t kDoorPartialLock = 2;
inline constexpr int32_t kDoorFireLock = 3;

// Object flags the set-up gives (both level records of the object).
inline constexpr uint32_t kObjectUsableDoor = 0x10;
inline constexpr uint32_t kObjectDestructible = 0x20;

// Timings (seconds) and reach (world units).
inline constexpr float kHingedDoorTime = 1.75f;
inline constexpr float kSlidingDoorTimeLimit = 6.2f;
inline constexpr float kSlideTimeMax = 6.0f;
inline constexpr float kRattleTime = 0.25f;
inline constexpr float kDoorCloseDelay = 2.0f;
inline constexpr float kDoorKeepOpenReach = 300.0f;

struct ObjAction {
  char zoneA[3] = {};
  char zoneB[3] = {};
  std::string name;  // the upper-cased model name, whatever its length
  int32_t objectIndex = -1;
  int32_t passage = -1;
  int32_t kind = 0;
  int32_t state = kDoorClosed;
  int32_t lock = kDoorFree;
  int32_t blocked = 0;
  int32_t opener = -1;
  Quaternion closedOrientation{0.0f, 0.0f, 0.0f, 1.0f};
  Quaternion openOrientation{0.0f, 0.0f, 0.0f, 1.0f};
  Quaternion orientation{0.0f, 0.0f, 0.0f, 1.0f};
  Vec3 closedPosition{0.0f, 0.0f, 0.0f};
  Vec3 openPosition{0.0f, 0.0f, 0.0f};
  Vec3 position{0.0f, 0.0f, 0.0f};
  float timer = 0.0f;
  float slideTime = 0.0f;
  float slideStep = 0.0f;
};

extern ObjAction ObjActionTable[kObjActionCount];
// Records of the level; those beyond it are not consulted.
extern int ObjActionCount;

// Builds the level's records from the coded scene objects (at most 200, in
// list order) and fills the destructible table. Called after the level data
// and the object animations are loaded.
void InitObjActions();
// Per-frame step: the hero's use timer and every door's motion.
void GereAllObjAction();

// The first record whose name equals `name` exactly; -1 when none.
int FindObjActionByName(const std::string& name);
// The door that moves together with this one ("DOR" with "DOR", "SSL" with
// "SSR" of the same first nine characters); -1 when none.
int FindPartnerObjAction(int door);

// Script and character operations; a door below 0 (or past the level's
// records) is ignored.
void OpenObjAction(int openerRow, int door, int withPartner);
void CloseObjAction(int door, int withPartner);
void LockObjAction(int door);
void UnlockObjAction(int door);
void SetObjActionPartialLock(int door);
void SetObjActionFireLock(int door);
void UseObjAction(int row, int door);
void UseObjActionIfActive(int row, int door);
// Opens a free, closed, unblocked door for a character walking at it.
void OpenObjActionForCharacter(int row, int door);

// The door hit by a segment from the character along `offset` (in its
// model's frame); -1 when none. Leaves the segment's end in DoorRayPoint.
int FindObjActionInFront(int row, const Vec3& offset);
// The door the hero aims at; -1 when none. Leaves the aim point in
// DoorRayPoint.
int FindObjActionUnderAim();
// 1 when a scene object of exactly that name lies in a small box in front
// of the hero.
int IsObjectNearHero(const std::string& name);

// The door's passage in the portal table.
void OpenObjActionPassage(int door);
void CloseObjActionPassage(int door);

// Every record back at its current pose in the scene, its passage open or
// closed by its state (the in-place level switch).
void ResetAllObjActions();

// 1 when the level object's mesh spans strictly more along its own z than
// along its own x (both ranges taken from 0); 0 without a mesh.
int IsObjectLongerAlongZ(int objectIndex);
