// The operations on the level's doors: finding them by name, partner and
// ray, and opening, closing, locking and using them. The per-frame motion is
// in door_motion.cpp, the set-up in object_action_setup.cpp.
#include "weapons/object_actions.h"

#include "characters/hero_state.h"
#include "characters/perso.h"
#include "math/angles.h"
#include "math/collision/last_hit.h"
#include "math/collision/world_segment_queries.h"
#include "math/frame.h"
#include "platform/ascii.h"
#include "resources/level/level_tables.h"
#include "shell/clock.h"
#include "shell/debug_stream.h"
#include "weapons/door_log.h"
#include "weapons/door_scene.h"
#include "weapons/door_sounds.h"
#include "weapons/world_objects.h"

#include <algorithm>
#include <cstdio>

namespace {
// Nine characters reach past the action code at 3-5 and take in what follows it, so two leaves
// named "AB_DOR_01X" and "AB_DOR_01Y" share the key "AB_DOR_01".
constexpr size_t kPairKeyLength = 9;
constexpr float kRattleOpening = 0.035f;

bool ValidDoor(int door) { return door >= 0 && door < ObjActionCount; }

// The length test comes first because substr(3, 3) throws on a name shorter than three characters
// and returns a cut code on one of three to five.
std::string CodeOf(const std::string& name) { return name.size() >= 6 ? name.substr(3, 3) : ""; }

// Shows a refused door giving way a little: the pose is set 3.5% of the way from closed to open,
// so a door that slides 100 units shifts by 3.5. The lock and the opener are left alone, and the
// timer restarts for the new state.
void Rattle(int door, DoorSound sound) {
  ObjAction& r = ObjActionTable[door];
  r.state = kDoorRattling;
  r.timer = 0.0f;
  Vec3LerpClamped(&r.position, r.closedPosition, r.openPosition, kRattleOpening);
  QuatSlerp(&r.orientation, r.closedOrientation, r.openOrientation, kRattleOpening);
  PlaceDoorObject(r, false);  // the collision box stays where it is
  PlayDoorSound(door, sound);
  LogDoorState(door);
}

// The first record of the level standing for that scene object; -1.
int FindObjActionOfObject(int objectIndex) {
  for (int i = 0; i < ObjActionCount; ++i)
    if (ObjActionTable[i].objectIndex == objectIndex) return i;
  return -1;
}

// " at 12.25 s": the game time of the frame, so a run's output tells how
// long a door waited.
std::string GameTimeNote() {
  char note[32];
  std::snprintf(note, sizeof note, " at %.2f s", FrameGameTime);
  return note;
}
}  // namespace

// Does not check the index, so callers validate it first. They also set the state before calling,
// since the line printed is for the state found in the record.
void LogDoorState(int door) {
  // Indexed by the state value. The two empty strings fill places 2 and 3, because the states jump
  // from open (1) to closing (4).
  static const char* const kStateNames[] = {"closed", "open", "", "", "closing", "opening", "rattling"};
  const ObjAction& r = ObjActionTable[door];
  if (r.state < 0 || r.state > kDoorRattling) return;
  DebugStream << "Door " << r.name << ' ' << kStateNames[r.state] << GameTimeNote() << '\n';
}

void LogDoorUnattended(int door) {
  DebugStream << "Door " << ObjActionTable[door].name << " unattended" << GameTimeNote() << '\n';
}

void LogPassage(const std::string& passageName, bool open) {
  DebugStream << "Passage " << passageName << (open ? " open" : " closed") << '\n';
}

// The comparison is case-sensitive and the records hold upper-cased names, so the caller has to
// pass the name in upper case.
int FindObjActionByName(const std::string& name) {
  for (int i = 0; i < ObjActionCount; ++i)
    if (ObjActionTable[i].name == name) return i;
  return -1;
}

// Compares the first nine characters of the names. Two "DOR" doors must match exactly; for
// side-sliding doors the side letter is swapped before the comparison. Other codes, "SSU" and
// "SSD" among them, have no partner. The first match in table order wins.
int FindPartnerObjAction(int door) {
  if (!ValidDoor(door)) return -1;
  const std::string& name = ObjActionTable[door].name;
  const std::string code = CodeOf(name);
  if (code != "DOR" && code != "SSR" && code != "SSL") return -1;
  if (name.size() < kPairKeyLength) return -1;
  const std::string key = name.substr(0, kPairKeyLength);
  for (int i = 0; i < ObjActionCount; ++i) {
    if (i == door || ObjActionTable[i].name.size() < kPairKeyLength) continue;
    // A copy, because the side letter may be rewritten below and the record must keep its name.
    std::string other = ObjActionTable[i].name.substr(0, kPairKeyLength);
    UpperCaseAscii(other);
    // A side-sliding door pairs with the other side's door only: two "SSL"
    // doors of one name are two separate doors.
    if (code != "DOR" && CodeOf(other) == code) continue;
    // Character 5 is the side letter. With the key "AB_SSR_01", the candidate "AB_SSL_01" becomes
    // "AB_SSR_01" and matches.
    if (code == "SSR" && CodeOf(other) == "SSL") other[5] = 'R';
    if (code == "SSL" && CodeOf(other) == "SSR") other[5] = 'L';
    if (other == key) return i;
  }
  return -1;
}

// Opens without asking about the lock or the present state, and frees the lock on the way. Code
// that must respect a lock tests it before calling, as UseObjAction and OpenObjActionForCharacter
// do.
void OpenObjAction(int openerRow, int door, int withPartner) {
  if (!ValidDoor(door)) return;
  // The partner is opened with withPartner 0; otherwise the two doors would find each other and
  // recurse without end. A door without a partner passes -1, which the check at the top drops.
  if (withPartner) OpenObjAction(openerRow, FindPartnerObjAction(door), 0);
  ObjAction& r = ObjActionTable[door];
  r.lock = kDoorFree;
  r.state = kDoorOpening;
  r.timer = 0.0f;
  r.opener = openerRow;
  LogDoorState(door);
  // The passage opens as the door starts to move, not when it is fully open.
  OpenObjActionPassage(door);
}

// Starts the closing motion for the door and its partner. The lock is kept, and the passage is not
// closed here, since the door still stands open at this moment.
void CloseObjAction(int door, int withPartner) {
  if (!ValidDoor(door)) return;
  if (withPartner) CloseObjAction(FindPartnerObjAction(door), 0);
  ObjAction& r = ObjActionTable[door];
  r.state = kDoorClosing;
  r.timer = 0.0f;
  r.opener = -1;
  LogDoorState(door);
}

namespace {
// Changes the one record and restarts its timer. The partner's lock is not touched, so a pair
// needs a call for both doors.
void SetLock(int door, int32_t lock) {
  if (!ValidDoor(door)) return;
  ObjActionTable[door].lock = lock;
  ObjActionTable[door].timer = 0.0f;
}
}  // namespace

void LockObjAction(int door) { SetLock(door, kDoorLocked); }
void UnlockObjAction(int door) { SetLock(door, kDoorFree); }
void SetObjActionPartialLock(int door) { SetLock(door, kDoorPartialLock); }
void SetObjActionFireLock(int door) { SetLock(door, kDoorFireLock); }

// A free door toggles, and a use while it is moving is ignored. A partial or fire lock answers
// with a rattle and its own sound, while kDoorLocked falls to the default and does nothing.
void UseObjAction(int row, int door) {
  if (!ValidDoor(door)) return;
  ObjAction& r = ObjActionTable[door];
  if (r.blocked == 1) return;
  switch (r.lock) {
    case kDoorFree:
      if (r.state == kDoorClosed) {
        OpenObjAction(row, door, 1);
        PlayDoorSound(door, DoorSound::kOpenStart);
      } else if (r.state == kDoorOpen) {
        CloseObjAction(door, 1);
        PlayDoorSound(door, DoorSound::kCloseStart);
      }
      break;
    case kDoorPartialLock:
    case kDoorFireLock:
      // Rattling starts from the closed state, so using the door again during a rattle does not
      // restart it.
      if (r.state == kDoorClosed)
        Rattle(door, r.lock == kDoorPartialLock ? DoorSound::kPartialLock : DoorSound::kFireLock);
      break;
    default:
      break;
  }
}

// Adds a filter on the kind to UseObjAction, so destructible objects and records of other kinds do
// not react.
void UseObjActionIfActive(int row, int door) {
  if (!ValidDoor(door)) return;
  const ObjAction& r = ObjActionTable[door];
  if (r.blocked != 1 && (r.kind == kObjActionHinged || r.kind == kObjActionSliding)) UseObjAction(row, door);
}

void OpenObjActionForCharacter(int row, int door) {
  if (!ValidDoor(door)) return;
  const ObjAction& r = ObjActionTable[door];
  // The lock has to be tested here because OpenObjAction would clear it. Unlike UseObjAction, this
  // path neither closes an open door nor rattles a locked one.
  if (r.blocked == 1 || r.lock != kDoorFree || r.state != kDoorClosed) return;
  OpenObjAction(row, door, 1);
  PlayDoorSound(door, DoorSound::kOpenStart);
}

int FindObjActionInFront(int row, const Vec3& offset) {
  if (!ValidPersoRow(row)) return -1;
  Frame* frame = &PersoTable[row].model.frame;
  Vec3 start, turned;
  GetWorldPosition(&start, frame);
  FrameRotateToWorld(&turned, frame, offset);
  const Vec3 end{start.x + turned.x, start.y + turned.y, start.z + turned.z};
  // Set before the query so that a miss leaves the far end of the segment; a hit replaces it with
  // the point struck. With an invalid row the old value stays.
  DoorRayPoint = end;
  if (!CollideSegmentFlag10(&start, &end)) return -1;
  DoorRayPoint = LastHit.worldPoint;
  if (!(LastHit.objectFlags & kObjectUsableDoor)) return -1;
  return FindObjActionOfObject(LastHit.objectIndex);
}

// Casts no ray of its own: it reads the hit already stored in the hero's aim record, and sets
// DoorRayPoint even when the result is -1.
int FindObjActionUnderAim() {
  const AimRecord& aim = HeroState.aimRecord;
  DoorRayPoint = aim.aimPoint;
  if (aim.hitKind != kLastHitObject || !(aim.objectFlags & kObjectUsableDoor)) return -1;
  return FindObjActionOfObject(aim.hitObject);
}

int IsObjectNearHero(const std::string& name) {
  if (!HeroPerso || !ObjectBoxTree) return 0;
  Frame* frame = &HeroPerso->model.frame;
  Vec3 p, ahead;
  GetWorldPosition(&p, frame);
  // The 35-unit offset turns with the hero, but the box built around it stays aligned to the world
  // axes. With the hero at the origin and unturned, it spans x -35 to 35, y -35 to 75 and z -70 to
  // 0.
  FrameRotateToWorld(&ahead, frame, Vec3{0.0f, 0.0f, -35.0f});
  p = Vec3{p.x + ahead.x, p.y + ahead.y, p.z + ahead.z};
  // Shared between calls, so the previous results are cleared before the query runs.
  static BoxTreeQuery query;
  query.results.clear();
  BoxTreeQueryBox(&query, ObjectBoxTree.get(),
                  BBox{{p.x - 35.0f, p.y - 35.0f, p.z - 35.0f}, {p.x + 35.0f, p.y + 75.0f, p.z + 35.0f}});
  for (uint16_t item : query.results) {
    if (item >= ObjectBoxEntries.size()) continue;
    const MeshNode* node = ObjectBoxEntries[item].node;
    if (node && node->name == name) return 1;
  }
  return 0;
}

void ResetAllObjActions() {
  for (int i = 0; i < ObjActionCount; ++i) {
    const ObjAction& r = ObjActionTable[i];
    // Kinds 1 to 4 are put back at the pose in their record, and then their box is refitted to it.
    // Destructible objects (5) and records without a kind keep their place, but their passage is
    // still set below.
    if (r.kind >= kObjActionHinged && r.kind <= 4) {
      PlaceDoorObject(r, true);
      RefitLevelObjectBox(r.objectIndex);
    }
    if (r.state != kDoorClosed)
      OpenObjActionPassage(i);
    else
      CloseObjActionPassage(i);
  }
}
