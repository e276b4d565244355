// Death and what follows it: killing and finishing a character, the hero's
// death and game over, and the per-frame removal of dead bodies.
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_moves.h"
#include "characters/perso_record.h"
#include "fx/fx_managers.h"
#include "characters/traject_players.h"
#include "media/game/sound_manager.h"
#include "platform/random.h"
#include "resources/level/weapon_defs.h"
#include "shell/frame_state.h"
#include "view/slow_motion_camera.h"
#include "weapons/damage.h"
#include "weapons/pickups.h"
#include "weapons/shot_math.h"

#include <cfloat>

// Takes a character from the loss of its life to the disappearance of its body. FinishCharacter
// settles its motion and calls KillCharacter, which sets life to 1, raises the dead flag and, for
// the hero, runs HeroDeath. UpdateDeadPersos finishes present characters whose life is 1 but whose
// flag is still missing, and on later calls counts deadBodyTime down until the body goes. An
// expired hero keeps its row and gets a new countdown instead.
int GameOverSoundPlayed = 0;
int HeroDeadFlag = 0;

namespace {

constexpr float kDeathCameraSpeed = 0.3f;
constexpr float kDeadHeroCameraSpeed = 0.05f;
constexpr int kDeathSlowMotion = 2;
constexpr int kActionDeading = 8;
constexpr float kKilledEffectFade = 1.0f;

// Actions in which a killed character is already falling or reeling.
bool InImpactOrDeath(int action) {
  // Action 8, the one KillCharacter starts, lies in the first range, so killing a character
  // already in it does not restart it.
  return (action >= 7 && action <= 9) || (action >= 21 && action <= 31) || action == 37;
}

// All three coordinates must hold the same extreme. FLT_MIN is the smallest positive normal float,
// so a character standing at 0, 0, 0 is still valid.
bool InvalidPosition(const Vec3& p) {
  const bool tiny = p.x == FLT_MIN && p.y == FLT_MIN && p.z == FLT_MIN;
  const bool huge = p.x == FLT_MAX && p.y == FLT_MAX && p.z == FLT_MAX;
  return tiny || huge;
}

void HeroDeath() {
  HeroDeadFlag = 1;
  Perso& hero = PersoTable[HeroRow];
  // Kept in a local because currentWeapon is reset to -1 below; the range test also covers an
  // unarmed hero.
  const int w = hero.currentWeapon;
  if (w >= 0 && w < kWeaponDefCount && WeaponDefTable[w].dropFlag) {
    Frame* node = WeaponDefTable[w].model.nodes.empty() ? nullptr : &WeaponDefTable[w].model.frame;
    const Vec3 at = node ? shot::WorldPosition(node) : hero.position;
    SpawnPickup(w, 1, at, 0.0f, 1);
  }
  hero.currentWeapon = -1;
  hero.defaultWeapon = -1;
  StartSlowMotionCamera(HeroRow, kDeathCameraTrajectory, kDeathCameraSpeed);
  SlowMotionLevel = kDeathSlowMotion;
}

}  // namespace

void KillCharacter(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  p.life = 1;
  // Its effects fade out over a second.
  CompiledMesh* model = PersoSkinMesh(p);
  if (FXListRegistryInstance) FXListRegistryInstance->DetachModelAll(model, kKilledEffectFade);
  if (GenManagerList) GenManagerList->SetModelEmittersLife(model, kKilledEffectFade);
  if (!InImpactOrDeath(p.stateCode)) StartPersoAction(row, kActionDeading, 1.0f);
  p.flags |= kPersoFlagDead;
  if (row == HeroRow) HeroDeath();
}

void FinishCharacter(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (row != HeroRow) {
    StopPersoTrajects(row);
    if (p.flags & kPersoFlagFreeSweep) {
      p.flags &= ~kPersoFlagFreeSweep;
      StartPersoFall(row, 1);
    }
  }
  KillCharacter(row);
}

void UpdateDeadPersos() {
  // Once the camera HeroDeath started has ended, this slower one takes over at slow-motion level
  // 0, and it starts again whenever it stops.
  if (HeroPerso && HeroPerso->life == 1 && !SlowMotionCameraActive) {
    StartSlowMotionCamera(HeroRow, kDeathCameraTrajectory, kDeadHeroCameraSpeed);
    SlowMotionLevel = 0;
  }
  const float dt = float(LapTime);
  for (int row = 0; row < kPersoCount; ++row) {
    Perso& p = PersoTable[row];
    if (!IsPersoPresent(&p)) continue;
    if (InvalidPosition(p.position)) {
      RemovePerso(row);
    } else if (p.flags & kPersoFlagMarkedForRemoval) {
      DropPersoItem(row);
      RemovePerso(row);
    } else if (p.flags & kPersoFlagDead) {
      p.deadBodyTime -= dt;
      if (p.deadBodyTime > 0.0f) continue;
      if (row != HeroRow) {
        if (p.classId != 0) DropPersoItem(row);
        RemovePerso(row);
        continue;
      }
      // The hero is never removed: the game-over sound plays once per run.
      if (!GameOverSoundPlayed) {
        GameOverSoundPlayed = 1;
        GameSoundManager.PlaySound2D("GAMEOV", 90, 1);
      }
      // Gives 10 to 20, for example 15 when the random number is half its maximum. Without a new
      // value the time would stay expired and this branch would run on every call.
      p.deadBodyTime = 10.0f + 10.0f * float(platform::Rand()) / float(platform::kRandMax);
    } else if (p.life == 1) {
      FinishCharacter(row);
    }
  }
}
