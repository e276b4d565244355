// The hero's action windows, weapon draw and holster, the reload spread
// over its action, and the hero's shots and blows; see
// hero_action_windows.h.
#include "characters/hero_action_windows.h"

#include "characters/action_table.h"
#include "characters/hero_aim_recenter.h"
#include "characters/perso_actions.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_moves.h"
#include "characters/perso_services.h"
#include "characters/perso_states.h"
#include "math/frame.h"
#include "resources/level/object_queries.h"
#include "resources/level/perso_attacks.h"
#include "resources/level/weapon_defs.h"
#include "shell/frame_state.h"
#include "weapons/character_attacks.h"
#include "weapons/hero_weapons.h"

#include <algorithm>

namespace {

constexpr float kDrawFrame = 0.0f;
// In frames of A_RENGAINE: the weapon stays in the hand until the action's time reaches 7.
constexpr float kHolsterFrame = 7.0f;
constexpr float kHandlingNoise = 100.0f;
constexpr float kHolsterScale = 0.4f;

// Guards each index into WeaponDefTable; the -1 of an empty hand fails it.
bool ValidWeapon(int w) { return w >= 0 && w < kWeaponDefCount; }

// Ends the move into `action`, or into rest when the posture has no
// animation for it.
void EndInto(int action) {
  SetPersoAction(HeroRow, PersoGroupHasAction(HeroRow, action) ? action : A_STAT, 1.0f);
}

// Works on defaultWeapon, not currentWeapon, because the latter is -1 before the draw and after
// the holster while the weapon still has to be scaled. The clamp keeps the scale from 0.4 to 1.
void SetSelectedWeaponScale(const Perso& hero, float scale) {
  if (!ValidWeapon(hero.defaultWeapon)) return;
  WeaponDef& w = WeaponDefTable[hero.defaultWeapon];
  if (!w.loaded || w.model.nodes.empty()) return;
  FrameSetScale(&w.model.frame, w.model.frame.parent, std::clamp(scale, kHolsterScale, 1.0f));
}

// The share of the action already played, its last frame being length - 1: at time 5 of a length
// of 11 it is 5 / 10 = 0.5. A length of 1 or less counts as finished, which avoids dividing by
// zero.
float ScaleStep(const Perso& hero) { return hero.actionLength > 1.0f ? hero.actionTime / (hero.actionLength - 1.0f) : 1.0f; }

void ReloadSpread(Perso& hero) {
  const int w = hero.currentWeapon;
  if (!ValidWeapon(w)) return;
  const WeaponDef& def = WeaponDefTable[w];
  // A weapon without a magazine takes no round (and no step of zero size).
  if (def.magazineSize <= 0) return;
  // Each round has its own moment in the action. With a length of 30 and a magazine of 6 the step
  // is 5: the first round goes in at 0 and the sixth at 25. With 4 rounds already loaded, the next
  // waits for frame 20.
  const float step = hero.actionLength / float(def.magazineSize);
  // A loop, so that a long frame catches up on several rounds. It ends when the next round's
  // moment is still ahead or ReloadOneRound refuses; a call that succeeded without raising
  // bulletsLoaded would keep it running.
  while (float(def.bulletsLoaded) * step <= hero.actionTime && ReloadOneRound(w)) {
  }
}

}  // namespace

// At frame 0 the weapon is in the hand as soon as A_DEGAINE is handled. AimModeFor reads both
// tables too, so a changed frame also moves the moment the aim changes mode.
const float DrawFrameTable[kPostureGroupCount] = {kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame,
                                                   kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame,
                                                   kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame,
                                                   kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame,
                                                   kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame,
                                                   kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame, kDrawFrame};
// Entries are written out one by one: if kPostureGroupCount grew, the unlisted ones would be 0 and
// those postures would holster at once.
const float HolsterFrameTable[kPostureGroupCount] = {
    kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame,
    kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame,
    kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame,
    kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame, kHolsterFrame};

// The row only chooses whose skeleton is searched; the weapon attached is the hero's default one.
// If the model has no node of that name, the weapon stays where it was.
void AttachWeaponToNode(int row, const char* nodeName) {
  if (!ValidPersoRow(row) || !HeroPerso || !ValidWeapon(HeroPerso->defaultWeapon)) return;
  MeshNode* node = FindNodeFrameByName(PersoTable[row].model, nodeName);
  if (!node) return;
  WeaponDef& w = WeaponDefTable[HeroPerso->defaultWeapon];
  // The weapon takes the node's place (its own local placement is its grip
  // on the node); kept in its world place it would float wherever it was
  // loaded.
  FrameSetParent(&w.model.frame, &node->frame, false);
  // Position and orientation are both given relative to the node, so a zero offset and the
  // identity rotation put the weapon exactly on it.
  FrameSetPosition(&w.model.frame, &node->frame, Vec3{0.0f, 0.0f, 0.0f});
  FrameSetOrientation(&w.model.frame, &node->frame, Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
  w.attached = 1;
}

void HolsterWeapon() {
  // -1 means that no weapon is in the hand. defaultWeapon is left alone, so DrawWeapon can bring
  // the same weapon back.
  if (!HeroPerso || HeroPerso->currentWeapon == -1) return;
  AttachWeaponToNode(HeroRow, "attache colt");
  HeroPerso->currentWeapon = -1;
}

void DrawWeapon() {
  if (!HeroPerso) return;
  AttachWeaponToNode(HeroRow, "arme");
  HeroPerso->currentWeapon = HeroPerso->defaultWeapon;
}

void GereHeroActionWindows() {
  if (!HeroPerso) return;
  Perso& hero = *HeroPerso;
  // A reference, so the jump case below moves the hero's own action time.
  float& t = hero.actionTime;
  // Keeps the index into the two frame tables in range whatever the posture holds.
  const int posture = std::clamp(hero.posture, 0, kPostureGroupCount - 1);
  const bool released = HeroMoveRequested == 0;
  switch (hero.stateCode) {
    case A_JUMP:
      // Cuts the frames between 7 and 9 out of the jump: a time of 7.5 becomes 9, while exactly 7
      // is left alone.
      if (t > 7.0f && t < 9.0f) t = 9.0f;
      break;
    case A_STARTRUN:
    case A_STARTBACKRUN:
    case A_STARTRELOAD:
      RecenterHeroAim(0);
      break;
    case A_STRAFE_LEFT:
    case A_STRAFE_RIGHT:
      RecenterHeroYaw(0);
      // Outside its window a move plays on even with the controls released. The strafes go
      // straight to their end action, without the check for a missing animation that EndInto
      // makes.
      if (released && t >= 2.0f && t <= 6.0f)
        SetPersoAction(HeroRow, hero.stateCode == A_STRAFE_LEFT ? A_ENDSTRAFE_LEFT : A_ENDSTRAFE_RIGHT, 1.0f);
      break;
    case A_WALK:
    case A_WALK_1:
      if (released && t >= 18.0f && t <= 19.0f) EndInto(A_ENDWALK_L);
      break;
    case A_RUN:
      RecenterHeroYaw(1);
      // Two windows, one for each end action: released at 12 the run ends into A_ENDRUN_L, but
      // released at 16 it goes on until 23 and ends into A_ENDRUN_R.
      if (released && t >= 10.0f && t <= 14.0f)
        EndInto(A_ENDRUN_L);
      else if (released && t >= 23.0f)
        EndInto(A_ENDRUN_R);
      break;
    case A_BACK:
      if (released && t >= 20.0f && t <= 22.0f) EndInto(A_ENDBACK_R);
      break;
    case A_BACKRUN:
      RecenterHeroYaw(1);
      // The same two-window scheme as A_RUN, but here the earlier window ends on the R action and
      // the later one on the L.
      if (released && t >= 9.0f && t <= 11.0f)
        EndInto(A_ENDBACKRUN_R);
      else if (released && t >= 18.0f)
        EndInto(A_ENDBACKRUN_L);
      break;
    case A_DEGAINE:
      // DrawWeapon sets currentWeapon, so this test lets the attachment and the noise happen once
      // per draw, not on each later frame.
      if (hero.currentWeapon == -1 && t >= DrawFrameTable[posture]) {
        DrawWeapon();
        AlertNearbyPerceivers(HeroRow, kHandlingNoise);
      }
      SetSelectedWeaponScale(hero, ScaleStep(hero));
      break;
    case A_RENGAINE:
      if (hero.currentWeapon != -1 && t >= HolsterFrameTable[posture]) {
        HolsterWeapon();
        AlertNearbyPerceivers(HeroRow, kHandlingNoise);
      }
      // The reverse of the draw: at a step of 0.25 the scale is 0.75, and from 0.6 onward it rests
      // at the 0.4 floor.
      SetSelectedWeaponScale(hero, 1.0f - ScaleStep(hero));
      break;
    case A_RELOAD:
      ReloadSpread(hero);
      break;
    default:
      break;
  }
}

void GereHeroOrientedAction() {
  if (!HeroPerso) return;
  Perso& hero = *HeroPerso;
  // States in this set fire the weapon and return, so a blow is not tested in the same frame as a
  // shot.
  if (TestPersoStateSet1(&hero) != 0) {
    // The flamethrower fires repeatedly, paced by Interval50Ms, and leaves attackDone alone; other
    // weapons fire once until attackDone is cleared.
    if (hero.currentWeapon == kWeaponFlamethrower) {
      if (Interval50Ms()) FireHeroWeapon();
    } else if (hero.upperTime > 0.0f && !hero.attackDone) {
      hero.attackDone = 1;
      FireHeroWeapon();
    }
    return;
  }
  // Guards the index into the hero's attacks below.
  if (hero.currentAttack < 0 || hero.currentAttack >= kMaxPersoAttacks) return;
  // The range test relies on the codes from A_STICK to A_STICK_4 being consecutive.
  const bool stick = (hero.stateCode >= A_STICK && hero.stateCode <= A_STICK_4) || hero.stateCode == A_STICKUP;
  if (!stick) return;
  const PersoAttack& attack = hero.attacks[hero.currentAttack];
  const float frame = float(attack.fireFrame);
  // The two kinds of blow run on different clocks: this one on upperTime, the plain stick on
  // actionTime.
  if (attack.type == kAttackTypeStickUp) {
    // attackDone takes the hit's result, so a blow that returns zero is tried again on later
    // frames: with a fireFrame of 8, from 8 onward until one succeeds or the state changes.
    if (hero.upperTime >= frame && !hero.attackDone) hero.attackDone = ApplyCloseCombatHit(HeroRow);
  } else if (attack.type == kAttackTypeStick) {
    if (hero.actionTime >= frame && !hero.attackDone) hero.attackDone = ApplyCloseCombatHit(HeroRow);
  }
}
