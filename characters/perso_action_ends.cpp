// The end handlers of the two action layers; see perso_action_ends.h.
// Follow-ups are requests: the priority is 0 by then, so they always start,
// and a request clears the strafe and stick-hold moves of the ended action.
#include "characters/perso_action_ends.h"

#include "characters/action_table.h"
#include "characters/ai_modes.h"
#include "characters/hero_aim_recenter.h"
#include "characters/hero_control.h"
#include "characters/hero_weapon_actions.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_moves.h"
#include "characters/perso_record.h"
#include "characters/perso_types.h"
#include "math/collision/world_segment_queries.h"
#include "platform/random.h"
#include "resources/level/perso_attacks.h"
#include "resources/level/weapon_defs.h"
#include "shell/frame_state.h"
#include "view/camera_setup.h"
#include "weapons/hero_weapons.h"

namespace {

// Decides what a character does when an animation action runs out. OnPersoActionEnd handles the
// primary layer: it releases the priority and busy flag, takes over the posture a link or go
// action led to, then lets StartFollowUp request the next action by the ended code.
// OnPersoUpperActionEnd brings the upper layer back to A_STAT. Ended shots go through
// OnPersoShotEnd, which counts ammunition and raises AI events. The order matters: priority and
// current attack are saved before they are cleared, because some follow-ups need the old values.
constexpr uint32_t kFrozenLying = kPersoFlagAnimFrozen | kPersoFlagLying;
constexpr float kJumpMass = 250.0f;
constexpr float kReloadNoise = 100.0f;
constexpr float kWeaponInHandScale = 1.0f;
constexpr float kWeaponHolsteredScale = 0.4f;
constexpr int kReloadAllDifficulty = 2;

float Draw() { return float(platform::Rand()) / float(platform::kRandMax); }

bool IsStanding(int action) { return action == A_STAT || action == A_STAT_1 || action == A_STAT_2; }

// `action` (blend `blend`) when the posture group has it, else A_STAT.
void EndInto(int row, int action, float blend, float restBlend) {
  if (PersoGroupHasAction(row, action))
    SetPersoAction(row, action, blend);
  else
    SetPersoAction(row, A_STAT, restBlend);
}

// The selected weapon's model grows to the hand size or shrinks to the
// holster size.
void ScaleSelectedWeapon(const Perso& p, float scale) {
  if (p.defaultWeapon < 0 || p.defaultWeapon >= kWeaponDefCount) return;
  WeaponDef& weapon = WeaponDefTable[p.defaultWeapon];
  if (!weapon.loaded) return;
  FrameSetScale(&weapon.model.frame, weapon.model.frame.parent, scale);
}

// A stick hold ends: the hero is steered by the player again and the
// close-combat camera goes.
void EndStickHold(int row) {
  PersoTable[row].flags &= ~(kPersoFlagStickHold | kPersoFlagInvulnerable);
  HeroControlEnabled = 1;
  SetPersoAction(row, A_STAT, 1.0f);
  if (row == HeroRow) ReleaseCameraAtFrame();
}

// At the end of a link into posture i a character with an attack checks
// that it still sees its target.
void CheckLinkedTarget(int row) {
  Perso& p = PersoTable[row];
  // Relies on currentAttack still being set: OnPersoActionEnd clears it only after this check. A
  // missing attack, target or skeleton node ends the check without an event.
  if (p.currentAttack == -1 || !ValidPersoRow(p.targetRow)) return;
  Perso& target = PersoTable[p.targetRow];
  if (!IsPersoPresent(&target)) return;
  Frame* eye = p.bodyNodes[kBodyNodeEye];
  Frame* torso = target.bodyNodes[kBodyNodeTorso];
  if (!eye || !torso) return;
  Vec3 from, to;
  GetWorldPosition(&from, eye);
  GetWorldPosition(&to, torso);
  // The line runs from the character's eye to the target's torso; something in between makes the
  // AI look for another position.
  if (IsSegmentBlocked(&from, &to)) PersoEvent(&p, kAiEventReposition);
}

void EndJump(int row) {
  Perso& p = PersoTable[row];
  EndPersoJump(row);
  // No definition gives a jump direction or speed, so the jump's ballistic
  // move starts from rest.
  StartPersoBallisticMove(row, Vec3{0.0f, 0.0f, 0.0f}, kJumpMass);
  SetPersoAction(row, A_FALL, 2.0f);
  p.flags |= kPersoFlagFalling;
  // fallVector takes the position where the fall begins, not a direction or speed.
  p.fallVector = p.position;
}

// The follow-up of an ended action (the table of the action code).
void StartFollowUp(int row, int ended, int rememberedPriority, int rememberedAttack) {
  Perso& p = PersoTable[row];
  const bool dead = p.life == 1;
  // Listed codes return from their case; the others reach the range tests below the switch.
  switch (ended) {
    case A_WALK:
    case A_WALK_1: EndInto(row, A_ENDWALK_R, 1.0f, 3.0f); return;
    case A_RUN: EndInto(row, A_ENDRUN_R, 1.0f, 3.0f); return;
    case A_BACK: EndInto(row, A_ENDBACK_L, 1.0f, 3.0f); return;
    case A_BACKRUN: EndInto(row, A_ENDBACKRUN_L, 1.0f, 3.0f); return;
    case A_STARTWALK:
    case A_STARTRUN: {
      const int next = ended == A_STARTWALK ? A_WALK : A_RUN;
      // A character on its way to a hideout goes into A_ESCAPE instead of the walk or run,
      // provided its posture group has that action.
      SetPersoAction(row, p.aiMode == kAiGotoHideout && PersoGroupHasAction(row, A_ESCAPE) ? A_ESCAPE : next, 3.0f);
      return;
    }
    case A_STARTBACKRUN: SetPersoAction(row, A_BACKRUN, 2.0f); return;
    case A_STARTBACK: SetPersoAction(row, A_BACK, 1.0f); return;
    case A_ENDWALK_L:
    case A_ENDWALK_R:
    case A_ENDRUN_L:
    case A_ENDRUN_R:
    case A_ENDBACKRUN_L:
    case A_ENDBACKRUN_R:
    case A_ENDBACK_L:
    case A_ENDBACK_R: SetPersoAction(row, A_STAT, 0.0f); return;
    case A_COMPLOTE:
    case A_COMPLOTE_1:
    case A_COMPLOTE_2:
    // These request themselves again without a blend, so they loop until another request replaces
    // them.
    case A_FALL: SetPersoAction(row, ended, 0.0f); return;
    case A_HIDE_UP:
    // The start action leads into the hold action, which then repeats itself in the same way.
    case A_START_HIDE_UP: SetPersoAction(row, A_HIDE_UP, 0.0f); return;
    case A_HIDE_DOWN:
    case A_START_HIDE_DOWN: SetPersoAction(row, A_HIDE_DOWN, 0.0f); return;
    case A_STAT_1: SetPersoAction(row, A_STAT_1, 1.0f); return;
    case A_IMPACT:
    case A_IMPACT_VT:
    case A_IMPACT_BG:
    case A_IMPACT_BD:
    case A_IMPACT_MEU:
      // A dead character passes from the hit reaction to A_DEADING, whose own end freezes it
      // below; a living one goes back to standing.
      if (dead) {
        if (row == HeroRow) RecenterHeroAim(1);
        SetPersoAction(row, A_DEADING, 1.0f);
      } else {
        SetPersoAction(row, A_STAT, 1.0f);
      }
      return;
    case A_DEADING:
    case A_IMPACT_HD:
      // Frozen and lying for good: the end handler keeps coming back every
      // frame and keeps the priority that refuses every lesser request.
      p.actionPriority = rememberedPriority;
      p.flags |= kFrozenLying;
      p.aiMode = kAiDown;
      return;
    case A_IMPACT_EXPLO:
    case A_LAY:
      p.posture = 1;
      SetPersoStanding(row, 0);
      p.aiMode = kAiDown;
      return;
    case A_GETUP:
      // The hero gets no follow-up here; for others mode and posture are reset before the default
      // mode resumes.
      if (row == HeroRow) return;
      p.aiMode = 0;
      p.posture = 0;
      ResumePersoDefaultMode(row);
      return;
    case A_GETDOWN:
      if (row != HeroRow) return;
      // Steps from an even posture to the odd one after it, 0 to 1 or 2 to 3; A_RENGAINE relies on
      // that low bit.
      ++p.posture;
      SetPersoAction(row, A_STAT, 0.0f);
      return;
    case A_DEGAINE:
      SetPersoAction(row, A_STAT, 1.0f);
      ScaleSelectedWeapon(p, kWeaponInHandScale);
      return;
    case A_RENGAINE:
      // Keeps only the low bit, so posture 2 becomes 0 and 3 becomes 1. It is done before the
      // A_STAT request, so the character already stands in the reduced posture by then.
      p.posture &= 1;
      if (row == HeroRow) SetPersoAction(row, A_STAT, 1.0f);
      ScaleSelectedWeapon(p, kWeaponHolsteredScale);
      return;
    case A_JUMP: EndJump(row); return;
    case A_FLYSTATY:
      EnableHeroControl(1);
      SetPersoAction(row, A_STAT, 1.0f);
      return;
    case A_STARTRELOAD:
      // A reload runs through three actions, A_STARTRELOAD, A_RELOAD and A_ENDRELOAD, each
      // requested by the end of the one before. The noise is raised once, as the middle one
      // begins.
      SetPersoAction(row, A_RELOAD, 1.0f);
      AlertNearbyPerceivers(row, kReloadNoise);
      return;
    case A_RELOAD: SetPersoAction(row, A_ENDRELOAD, 1.0f); return;
    case A_ENDRELOAD:
      SetPersoAction(row, A_STAT, 1.0f);
      if (row == HeroRow && Difficulty == kReloadAllDifficulty) ReloadAllWeapons();
      return;
    default: break;
  }
  // The range tests here and below depend on the numbering of the action codes; a code inserted
  // between the two ends would be caught as well. Dead or alive, the character ends in posture 1
  // and mode kAiDown.
  if (ended >= A_IMPACT_JG1 && ended <= A_IMPACT_JD2) {
    p.posture = 1;
    if (dead)
      SetPersoAction(row, A_DEADING, 1.0f);
    else
      SetPersoAction(row, A_STAT, 3.0f);
    p.aiMode = kAiDown;
    return;
  }
  if ((ended >= A_STICK && ended <= A_STICK_4) || ended == A_STICKUP) {
    EndStickHold(row);
    return;
  }
  if (IsShotAction(ended)) {
    // The caller has already set currentAttack to -1, and OnPersoShotEnd needs the index to find
    // the attack, so it is put back first.
    p.currentAttack = rememberedAttack;
    OnPersoShotEnd(row);
    return;
  }
  // Link and go actions have no case of their own; OnPersoActionEnd has already set their posture.
  SetPersoAction(row, A_STAT, 1.0f);
}

}  // namespace

void OnPersoActionEnd(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  // Kept for the A_DEADING case, which puts it back after the line below has opened the way for
  // follow-ups.
  const int rememberedPriority = p.actionPriority;
  p.actionPriority = 0;
  p.flags &= ~kPersoFlagBusy;
  // A character that is not present still loses its priority and busy flag, but starts nothing
  // new.
  if (!IsPersoPresent(&p)) return;
  const int ended = p.stateCode;
  if (ended >= A_LINK_0 && ended <= A_LINK_9) {
    // The posture is the distance from the first code: A_LINK_0 + 3 gives posture 3.
    p.posture = ended - A_LINK_0;
    p.aiMode = kAiFirePosition;
    CheckLinkedTarget(row);
  } else if (ended >= A_GO_0 && ended <= A_GO_9) {
    p.posture = ended - A_GO_0;
    // Only arrival in posture 0 resumes the default mode, and a dodge under way is left to go on.
    if (p.posture == 0 && p.aiMode != kAiDodgeMove) ResumePersoDefaultMode(row);
  }
  const int rememberedAttack = p.currentAttack;
  // Must stay after CheckLinkedTarget, which reads the attack.
  p.currentAttack = -1;
  StartFollowUp(row, ended, rememberedPriority, rememberedAttack);
}

void OnPersoUpperActionEnd(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (p.upperAction == A_STICKUP) {
    p.flags &= ~kPersoFlagStickHold;
    SetPersoAction(row, A_STAT, 1.0f);
    if (row == HeroRow) ReleaseCameraAtFrame();
  }
  p.currentAttack = -1;
  // The primary layer is requested again only when it was standing, so a walk or run goes on
  // undisturbed while the upper body returns to A_STAT.
  if (IsStanding(p.stateCode)) SetPersoAction(row, A_STAT, 1.0f);
  StartHeroWeaponAction(row, A_STAT, 1.0f);
}

// Expects currentAttack to name the attack just fired and leaves it at -1 on return; an index
// outside the attack table still gets the A_STAT request but no ammunition count.
void OnPersoShotEnd(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  SetPersoAction(row, A_STAT, 1.0f);
  if (p.currentAttack < 0 || p.currentAttack >= kMaxPersoAttacks) {
    p.currentAttack = -1;
    return;
  }
  const PersoAttack& attack = p.attacks[p.currentAttack];
  if (p.aiMode != kAiFirePosition && attack.type == kAttackTypeGun) p.aiMode = kAiFirePosition;
  if (attack.type == kAttackTypeHand && p.ammo) {
    PersoAmmo& ammo = *p.ammo;
    // With bulletsPerReload 6, the sixth shot finds the count at 0, refills it to 6 and raises the
    // reload event. That shot does not touch eventCount.
    if (--ammo.bulletsLeft <= 0) {
      ammo.bulletsLeft = ammo.bulletsPerReload;
      PersoEvent(&p, kAiEventReload);
    } else if (--ammo.eventCount <= 0) {
      // Redraws the number of shots until the next event, rounded to the nearest whole: with a
      // minimum of 2 and a maximum of 6, a draw of 0.5 gives 2 + int(2.5) = 4.
      ammo.eventCount = ammo.eventMin + int(Draw() * float(ammo.eventMax - ammo.eventMin) + 0.5f);
      // Remainders 0 and 1 choose the reload, 2 the reposition, so about two events in three are
      // reloads, even with bullets left.
      PersoEvent(&p, platform::Rand() % 3 < 2 ? kAiEventReload : kAiEventReposition);
    }
  }
  p.currentAttack = -1;
}
