// The hero's laser sight; see laser_sight.h and world_objects.h.
#include "weapons/laser_sight.h"

#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_states.h"
#include "fx/fx_managers.h"
#include "fx/laser_effects.h"
#include "math/collision/last_hit.h"
#include "math/frame.h"
#include "resources/level/weapon_defs.h"
#include "view/camera_tables.h"
#include "view/frame_render.h"
#include "weapons/world_objects.h"

#include <cstring>

// Decides on each update whether the hero's beam and crosshair show, and stretches the beam from
// the weapon to the aim point. The camera and display switches are asked first, then the weapon
// and the hero's state; a failed test hides the beam through its alpha. The laser is created on
// first need and kept in the hero's laserFx for later updates. The aim record supplies both the
// beam's end and the collision copied back into LastHit.
void (*PlaceCrosshairOnAimPoint)(const Vec3& worldPoint) = nullptr;

namespace {

constexpr const char* kSightGenerator = "DEFAULT";

void HideSight() {
  if (HeroPerso && HeroPerso->laserFx) HeroPerso->laserFx->SetAlpha(0.0f);
}

// The aim collision of the view points, back into LastHit for the beam's
// hit normal.
void RestoreAimHit(const AimRecord& aim) {
  LastHit.kind = aim.hitKind;
  LastHit.objectIndex = aim.hitObject;
  LastHit.faceIndex = aim.hitFace;
  LastHit.worldPoint = aim.aimPoint;
  LastHit.distance = aim.hitDistance;
  LastHit.objectFlags = int(aim.objectFlags);
  SetLastHitName(aim.hitName);
}

LaserInstance* SightLaser(Perso& hero) {
  if (hero.laserFx) return hero.laserFx;
  FXGenManager* manager = GenManagerList ? GenManagerList->FindManager(LaserGenManager::kName) : nullptr;
  if (!manager) return nullptr;
  // The cast is unchecked: it relies on the manager registered under LaserGenManager::kName
  // handing out LaserGenerator objects.
  auto* generator = static_cast<LaserGenerator*>(manager->GetOrCreate(kSightGenerator));
  const Vec3 origin{0.0f, 0.0f, 0.0f}, ahead{0.0f, 0.0f, 1.0f};
  hero.laserFx = generator->CreateLaser(nullptr, origin, ahead, "XX");
  if (hero.laserFx) {
    hero.laserFx->manual = 1;
    // Stores the address of the hero's own pointer, not a copy of its value.
    hero.laserFx->holder = &hero.laserFx;
  }
  return hero.laserFx;
}

}  // namespace

// Both outputs are cleared first, so a case sets just what it allows: camera 16 can turn on the
// laser, returns true and leaves the pointer false.
bool SightSwitchesForCamera(int camera, bool* laser, bool* pointer) {
  *laser = *pointer = false;
  switch (camera) {
    case kSightFirstCamera:
      *laser = LaserDisplaySwitches.firstCameraMode != 0;
      *pointer = PointerDisplaySwitches.firstCameraMode != 0;
      return true;
    case kSightSecondCamera:
      *laser = LaserDisplaySwitches.otherCameraModes != 0;
      *pointer = PointerDisplaySwitches.otherCameraModes != 0;
      return true;
    case kSightBeamOnlyCamera:
      *laser = LaserDisplaySwitches.otherCameraModes != 0;
      return true;
    default: return false;
  }
}

void UpdateLaserSight() {
  Perso* hero = HeroPerso;
  if (!hero) return;
  // currentWeapon decides whether a weapon is out at all, while defaultWeapon below picks the
  // definition that is used.
  if (hero->currentWeapon == -1) {
    HideSight();
    return;
  }
  bool laser = false, pointer = false;
  if (!SightSwitchesForCamera(MonitorTable[0].camera, &laser, &pointer)) {
    HideSight();
    return;
  }
  const AimRecord& aim = HeroState.aimRecord;
  // Placed before the weapon and state tests, so the crosshair follows the aim point even when the
  // beam is hidden.
  if (pointer && PlaceCrosshairOnAimPoint) PlaceCrosshairOnAimPoint(aim.aimPoint);
  const int weapon = hero->defaultWeapon;
  const bool armed = weapon >= 0 && weapon < int(kWeaponDefCount) && WeaponDefTable[weapon].drawLaser != 0;
  if (!laser || !armed || TestPersoStateSet1(hero) != 0) {
    HideSight();
    return;
  }
  UseSceneLights(0);
  // LastHit is shared, so it has to be refilled before SetBeam is called.
  RestoreAimHit(aim);
  LaserInstance* sight = SightLaser(*hero);
  if (!sight) return;
  sight->SetAlpha(1.0f);
  // The eye point serves as the start unless the weapon has a laser node, whose world position
  // replaces it.
  Vec3 from = aim.eyePoint;
  if (Frame* node = WeaponDefTable[weapon].laserFrame) GetWorldPosition(&from, node);
  // The last argument is true when the aim ray hit nothing.
  sight->SetBeam(from, aim.aimPoint, aim.hitKind == kLastHitNone);
}
