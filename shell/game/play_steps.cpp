// The unpaused part of the game frame.
#include "shell/game/play_steps.h"

#include "characters/perso_frame_steps.h"
#include "fx/action_rays.h"
#include "fx/fx_managers.h"
#include "hud/text_manager.h"
#include "math/collision/character_collision.h"
#include "media/game/sound_manager.h"
#include "resources/level/level_data.h"
#include "script/script_vm.h"
#include "shell/game/frame_task.h"
#include "shell/game/hero_input.h"
#include "shell/frame_state.h"
#include "view/monitors.h"
#include "weapons/world_objects.h"
#include "weapons/obj_anim_player.h"
#include "weapons/object_actions.h"

namespace {
// Runs one unpaused frame as a fixed sequence of steps, telling an optional observer a step's name
// just before that step runs. Scripts and mode handling come first, then a possible exit to the
// menus, then input, animation, collision, views, objects and bullets, and last a reminder timer.
void Note(const char* step) {
  if (FrameStepObserver) FrameStepObserver(step);
}

constexpr float kReminderInterval = 30.0f;
constexpr int kReminderText = 1700002;
}  // namespace

// The do/while makes both calls one statement, so an unbraced if governs the pair.
#define KVX_STEP(name) \
  do {                 \
    Note(#name);       \
    name();            \
  } while (0)

void RunPlaySteps() {
  if (Interval200Ms()) KVX_STEP(UpdateAttachedSounds);
  if (IntervalQuarterSecond()) KVX_STEP(UpdateAllPerception);
  if (IntervalThirdSecond()) KVX_STEP(SelectGroundAttackTargets);
  KVX_STEP(GereAllScript);
  KVX_STEP(MangeDummyStuffs);
  KVX_STEP(ManageMode);

  // The return drops the rest of the frame, so the lap time is not recomputed and the reminder
  // timer does not advance.
  if (MenuRequestEsc && !LevelStartFrame) {
    HandOverToMenus(kMenuEscape);
    return;
  }

  // Announced by hand because the macro cannot pass an argument.
  Note("RecomputeLapTime");
  RecomputeLapTime(&LapReferenceTime);
  if (HeroControlEnabled == 1) KVX_STEP(HeroInput);
  KVX_STEP(GereInventorySelection);
  KVX_STEP(GereAnimActionAllPersos);
  KVX_STEP(GereANimPerso);
  KVX_STEP(GereColPerso);
  if (HeroControlEnabled == 1) KVX_STEP(UpdateHeroAim);
  KVX_STEP(CheckCorvanWallCol);
  KVX_STEP(GereHeadPerso);
  KVX_STEP(GereAllMonitors);
  KVX_STEP(ComputeAllViewPoints);
  KVX_STEP(GereOrientedAnimActionAllPersos);
  KVX_STEP(CheckSpeakingPerso);
  KVX_STEP(CheckZoneCollisionHero);
  KVX_STEP(GereAnimInfo);
  KVX_STEP(IncAnimPerso);
  KVX_STEP(GereAllItems);
  KVX_STEP(GereAllObjAction);
  KVX_STEP(GereAllObjAnims);
  // Boxes made dirty by the steps above are updated before the bullets move.
  if (BoxesDirty) {
    KVX_STEP(UpdateObjectBoxes);
    BoxesDirty = 0;
  }
  KVX_STEP(GereMoveBullet);
  KVX_STEP(GereAllTraject);
  Note("ARayManager::Compute");
  if (ARayManagerInstance) ARayManagerInstance->Compute(static_cast<float>(LapTime));

  ReminderTimer = static_cast<float>(ReminderTimer + LapTime);
  // The timer restarts at zero, so at 30.02 the extra 0.02 is dropped.
  if (ReminderTimer > kReminderInterval) {
    ReminderTimer = 0.0f;
    TextManagerInstance.ShowText(kReminderText);
  }
}
