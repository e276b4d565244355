// The hero at the start of a level, and the per-play state of the
// subsystems reset with it.
#include "shell/game/game_flow.h"

#include "characters/hero_aim_recenter.h"
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "characters/perso_pose.h"
#include "characters/perso_services.h"
#include "script/script_services.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/game/hero_input.h"
#include "view/slow_motion_camera.h"
#include "view/view_services.h"
#include "view/screen_shake.h"
#include "weapons/inventory.h"
#include "weapons/world_objects.h"

namespace {
constexpr int kHeroFlagsSetAtStart = 0x80000 | 0x200000;
constexpr float kHeroDeadBodyTime = 8.0f;
// Where a new game places the hero.
constexpr Vec3 HeroStartPosition{-1542.0f, 0.0f, -2303.0f};
}  // namespace

void PointHeroAtRowZero() {
  HeroPerso = &PersoTable[0];
  ControlledPerso = &PersoTable[0];
  HeroRow = 0;
  HeroStatePointer = &HeroState;
  ControlledHeroStatePointer = &HeroState;
}

void HeroSetup() {
  ClearInventory();
  for (int item : {0, 1, 3}) AddToInventory(item, 1);
  for (int item = 40; item <= 59; ++item) AddToInventory(item, 1);

  PointHeroAtRowZero();
  ClearHeroState(0);
  ResetPersoRecord(0);

  Perso& hero = PersoTable[0];
  // His body stands on the model frame again: the root bone keeps the pose
  // his last game left it in (lying dead), and the first action would hand
  // that pose to the model frame set upright below.
  ResetPersoRootBone(0);
  Quaternion identity{0.0f, 0.0f, 0.0f, 1.0f};
  FrameSetOrientation(&hero.model.frame, WorldFrame(), identity);
  FrameSetScale(&hero.model.frame, WorldFrame(), 1.0f);

  hero.life = 100;
  HeroState.value = 100.0f;
  hero.viewDistance = 100000.0f;
  hero.aiKind = 0;
  hero.flags |= kHeroFlagsSetAtStart;

  PlacePerso(0, HeroStartPosition);
  ResetPersoAction(0);

  hero.flags &= ~kPersoFlagRemoved;
  hero.defaultWeapon = 0;
  hero.deadBodyTime = kHeroDeadBodyTime;
  AttachWeaponToNode(0, "attache colt");
}

void ResetPlayState() {
  LevelStartFollowRow = -1;
  HeroAimPitch = HeroAimYaw = HeroBodyYaw = 0.0f;
  HeroMouseSteers = 0;
  HeroYawSpeed = HeroPitchSpeed = 0.0f;
  SetSlowMotionLevel(0);
  SlowMotionCamera.playerSlot = SlowMotionCamera.rememberedCamera = -1;
  RequestedWeapon = -1;
  for (int32_t& v : GameVars) v = 0;
  GameVars[3] = 1;
  SlowMotionCameraActive = 0;
  HeroMoveRequested = 0;
  InventoryUsePending = 0;
  DroppedItemDisplayFlag = 0;
  ScreenShake = ScreenShakeRecord{};
  for (float& s : MouseLookSpeeds) s = 0.0f;
  HeroReactionTimer = 0.0f;
  HeroLegBend[0] = HeroLegBend[1] = 0.0f;
  HeroTurnState = 0;
  ResetProjectilePool();
  ResetPickups();
  GamePaused = 0;
  DeadPersoRemovalState = 0;
  EnableHeroControl(1);
}
