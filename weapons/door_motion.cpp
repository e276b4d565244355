// The doors' per-frame motion: the open countdown, the hinged swing (a
// slerp that lands on the open pose exactly 1.75 s after it started), the
// sliding move (fast, then steady over its final third), and the rattle.
#include "weapons/object_actions.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "math/angles.h"
#include "shell/frame_state.h"
#include "weapons/door_log.h"
#include "weapons/door_scene.h"
#include "weapons/door_sounds.h"
#include "weapons/hero_use_action.h"

#include <cmath>

namespace {
constexpr float kSnapDistance = 0.5f;
// Summed frame times miss 1.75 by a rounding step; the swing still ends on
// the frame that completes it.
constexpr float kTimerSlack = 1.0e-4f;

float Distance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool Near(int row, const Vec3& at) {
  return ValidPersoRow(row) && Distance(at, PersoTable[row].position) < kDoorKeepOpenReach;
}

void StepOpen(int door, float dt) {
  ObjAction& r = ObjActionTable[door];
  if (r.blocked == 1) return;
  if ((r.opener != -1 && Near(r.opener, r.position)) || (r.opener != HeroRow && Near(HeroRow, r.position))) {
    r.timer = 0.0f;
    const int partner = FindPartnerObjAction(door);
    if (partner >= 0) ObjActionTable[partner].timer = 0.0f;
    return;
  }
  if (r.timer == 0.0f && dt > 0.0f) LogDoorUnattended(door);  // once, not every paused frame
  r.timer += dt;
  if (r.timer > kDoorCloseDelay) {
    r.state = kDoorClosing;  // silently: nobody is there to hear it start
    r.timer = 0.0f;
    LogDoorState(door);
  }
}

void EndMove(int door, bool opening) {
  ObjAction& r = ObjActionTable[door];
  r.timer = 0.0f;
  if (opening) {
    r.state = kDoorOpen;
    LogDoorState(door);
    if (r.kind == kObjActionHinged) PlayDoorSound(door, DoorSound::kOpenEnd);
    return;
  }
  r.opener = -1;
  r.state = kDoorClosed;
  LogDoorState(door);
  CloseObjActionPassage(door);
  PlayDoorSound(door, DoorSound::kCloseEnd);
}

void StepHinged(int door, float dt) {
  ObjAction& r = ObjActionTable[door];
  const bool opening = r.state == kDoorOpening;
  const Quaternion& target = opening ? r.openOrientation : r.closedOrientation;
  r.timer += dt;
  if (r.timer < kHingedDoorTime - kTimerSlack) {
    QuatSlerp(&r.orientation, r.orientation, target, 5.0f * dt);
  } else {
    r.orientation = target;
    EndMove(door, opening);
  }
  PlaceDoorObject(r, true);
  RefitLevelObjectBox(r.objectIndex);
}

void StepSliding(int door, float dt) {
  ObjAction& r = ObjActionTable[door];
  const bool opening = r.state == kDoorOpening;
  const Vec3& start = opening ? r.closedPosition : r.openPosition;
  const Vec3& target = opening ? r.openPosition : r.closedPosition;
  const float way = Distance(start, target);
  r.timer += dt;
  const float left = Distance(r.position, target);
  bool snap = !(r.timer < kSlidingDoorTimeLimit && left > kSnapDistance);
  if (!snap && left > way / 3.0f) {
    const Vec3 before = r.position;
    Vec3LerpClamped(&r.position, r.position, target, r.slideTime > 0.0f ? 5.0f * dt / r.slideTime : 1.0f);
    r.slideStep = Distance(before, r.position);
  } else if (!snap) {
    // A move that begins within the final third has had no fast step to
    // measure; it then keeps the fast phase's pace from where it stands.
    const float step = r.slideStep > 0.0f ? r.slideStep : left * std::min(1.0f, 5.0f * dt / std::max(r.slideTime, 1e-6f));
    if (step >= left || way <= 0.0f) {
      snap = true;
    } else {
      const float k = step / way;
      r.position = Vec3{r.position.x + (target.x - start.x) * k, r.position.y + (target.y - start.y) * k,
                        r.position.z + (target.z - start.z) * k};
    }
  }
  if (snap) {
    r.position = target;
    r.timer = 0.0f;
    if (opening) {
      r.state = kDoorOpen;
      LogDoorState(door);
    } else {
      EndMove(door, false);
    }
  }
  PlaceDoorObject(r, true);
  RefitLevelObjectBox(r.objectIndex);
}

void StepRattle(int door, float dt) {
  ObjAction& r = ObjActionTable[door];
  r.timer += dt;
  if (r.timer < kRattleTime) return;
  r.state = kDoorClosed;
  r.timer = 0.0f;
  LogDoorState(door);
  r.position = r.closedPosition;
  r.orientation = r.closedOrientation;
  PlaceDoorObject(r, false);
}
}  // namespace

void GereAllObjAction() {
  const float dt = static_cast<float>(LapTime);
  if (HeroUseTimer > 0.0f) {
    HeroUseTimer -= dt;
    if (HeroUseTimer <= 0.0f) {
      HeroUseTimer = 0.0f;
      HeroUseFlag = 0;
    }
  }
  for (int i = 0; i < ObjActionCount; ++i) {
    ObjAction& r = ObjActionTable[i];
    if (r.opener != -1 && (!ValidPersoRow(r.opener) || !IsPersoPresent(&PersoTable[r.opener])))
      r.opener = -1;
    if (r.kind != kObjActionHinged && r.kind != kObjActionSliding) continue;
    switch (r.state) {
      case kDoorOpen: StepOpen(i, dt); break;
      case kDoorOpening:
      case kDoorClosing: r.kind == kObjActionHinged ? StepHinged(i, dt) : StepSliding(i, dt); break;
      case kDoorRattling: StepRattle(i, dt); break;
      default: break;
    }
  }
}
