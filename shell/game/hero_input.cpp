// The hero input. Each frame the held controls choose and change the
// weapon, fire, reload, use the action key, turn the hero and start one of
// eight movement actions; a focused HUD interface or a held sniper scope
// take the frame instead.
#include "shell/game/hero_input.h"

#include "characters/hero_aim_recenter.h"
#include "characters/perso.h"
#include "characters/perso_moves.h"
#include "characters/perso_services.h"
#include "hud/weapon_interface.h"
#include "hud/hud_services.h"
#include "shell/frame_state.h"
#include "shell/input/game_actions.h"
#include "shell/input/joystick.h"
#include "shell/key_tables.h"
#include "weapons/hero_weapons.h"
#include "weapons/sniper_control.h"
#include "weapons/world_objects.h"

// Samples the controls once the view offset and the stop flags are dealt with, then acts on them
// in a fixed order: weapon choice, use key, fire, turn, move, reload. Movement passes through a
// numeric code that HeroMoveCode builds and StartHeroMove acts on. RequestedWeapon outlives the
// frame: number keys, the inventory and running out of ammunition set it, and HandleWeaponChoice
// keeps working on it until that weapon is in hand or the draw is given up.
int RequestedWeapon = -1;
int HeroTurnState = 0;
int HeroTurnState2 = 0;

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kStopFlags = kPersoFlagFalling | kPersoFlagZoneOnly | kPersoFlagStickHold;
constexpr float kNeutralViewY = -400.0f;
constexpr float kViewShift = 250.0f;

bool CloseViewActive(const Perso& hero) {
  return (hero.flags & kPersoFlagZoneOnly) && hero.cameraModeValue > 4.0f;
}

// Takes, holsters or selects the requested weapon.
void HandleWeaponChoice(Perso& hero) {
  const int key = WeaponKeyPressed();
  if (key != -1 && IsWeaponInInventory(key)) RequestedWeapon = key;
  if (RequestedWeapon == -1) return;
  // A change takes several frames. With weapon 0 in hand and 2 requested, the holster is asked for
  // until currentWeapon reads -1, then the draw, and only when currentWeapon is 2 does this branch
  // end the request.
  if (RequestedWeapon == hero.currentWeapon) {
    HudInterface* found = InterfaceRegistryInstance ? InterfaceRegistryInstance->Find("WeaponInterface") : nullptr;
    if (auto* weapons = dynamic_cast<WeaponInterface*>(found)) {
      weapons->SelectWeapon(RequestedWeapon);
      InventoryUsePending = 0;
    }
    RequestedWeapon = -1;
  } else if (hero.currentWeapon != -1) {
    HolsterWeaponRequest(HeroRow);
  } else {
    DrawWeaponRequest(HeroRow, RequestedWeapon);
  }
}

}  // namespace

int WeaponKeyPressed() {
  for (int key = 2; key <= 10; ++key)
    if (KeyStateTable[KeyCodeTable[key] & 0xFF] != 0) return key - 2;
  return -1;
}

// The order of the tests settles contradictory controls: forward, backward and strafe right
// together give 9, the same with strafe left gives 1, and forward with backward alone gives 8.
int HeroMoveCode(int forward, int backward, int strafeLeft, int strafeRight) {
  if (forward && strafeRight) return 9;
  if (backward && strafeRight) return 3;
  if (backward && strafeLeft) return 1;
  if (forward) return strafeLeft ? 7 : 8;
  if (strafeRight) return 6;
  if (backward) return 2;
  if (strafeLeft) return 4;
  return 0;
}

void StartHeroMove(int code) {
  switch (code) {
    case 8: StartPersoMoveAction2(HeroRow); break;
    case 2: StartPersoBackRun(HeroRow); break;
    // Angles are measured from straight ahead, negative to the left, so code 3 (back and right)
    // becomes 135 degrees.
    case 4: StartHeroStrafe(-kPi / 2.0f); break;
    case 6: StartHeroStrafe(kPi / 2.0f); break;
    case 7: StartHeroStrafe(-kPi / 4.0f); break;
    case 9: StartHeroStrafe(kPi / 4.0f); break;
    case 1: StartHeroStrafe(-3.0f * kPi / 4.0f); break;
    case 3: StartHeroStrafe(3.0f * kPi / 4.0f); break;
    default: break;
  }
}

void AdjustHeroViewOffset() {
  if (!HeroPerso || !CloseViewActive(*HeroPerso)) return;
  Vec3& v = HeroPerso->viewOffset;
  // Shifts only from the exact neutral offset. Once shifted, later calls leave it alone until it
  // is neutral again, whatever is held by then.
  if (!(v.x == 0.0f && v.y == kNeutralViewY && v.z == 0.0f)) return;
  v.z = IsActionPressed(kActionForward) ? -kViewShift : IsActionPressed(kActionBackward) ? kViewShift : 0.0f;
  v.x = IsActionPressed(kActionStrafeRight) ? kViewShift : IsActionPressed(kActionStrafeLeft) ? -kViewShift : 0.0f;
  v.y = kNeutralViewY;
  if (v.x == 0.0f && v.z != 0.0f) RecenterHeroYaw(1);
}

void HeroInput() {
  HeroMoveRequested = 0;
  if (InterfaceRegistryInstance && InterfaceRegistryInstance->open != 0) {
    InterfaceRegistryInstance->CheckClose();
    return;
  }
  if (SniperControlSlot && SniperControlSlot->control) {
    SniperControlSlot->active = SniperControlSlot->control->HandleInput();
    if (SniperControlSlot->active == 0) return;
  }
  PollJoystickIfPresent();
  if (!HeroPerso) return;
  Perso& hero = *HeroPerso;
  // Must come before the stop test: the close view needs kPersoFlagZoneOnly, which is also one of
  // kStopFlags, so after that return the offset would never be adjusted.
  if (CloseViewActive(hero)) AdjustHeroViewOffset();
  if (hero.flags & kStopFlags) return;

  const int forward = IsActionPressed(kActionForward);
  const int backward = IsActionPressed(kActionBackward);
  const int turnLeft = IsActionPressed(kActionTurnLeft);
  const int turnRight = IsActionPressed(kActionTurnRight);
  const int strafeLeft = IsActionPressed(kActionStrafeLeft);
  const int strafeRight = IsActionPressed(kActionStrafeRight);
  const int fire = IsActionPressed(kActionFire);
  const int action = IsActionPressed(kActionUse);
  const int reload = IsActionPressed(kActionReload);

  HandleWeaponChoice(hero);
  if (action) HeroActionKey();
  if (fire) HeroFire();

  HeroTurnState = 1;
  HeroTurnState2 = 1;
  if (turnLeft)
    TurnPersoLeft(HeroRow, 0);
  else if (turnRight)
    TurnPersoRight(HeroRow, 0);

  StartHeroMove(HeroMoveCode(forward, backward, strafeLeft, strafeRight));
  // HeroReload may set RequestedWeapon when the ammunition is gone; the weapon choice has already
  // run, so that request is taken up on a later frame.
  if (reload) HeroReload(HeroRow);
}
