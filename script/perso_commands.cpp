// The operations behind the character instructions: busy and idle tests,
// notice, AI kind, life, orientation, body-part faces, model alpha and the
// hero's scripted moves (see character_commands.h).
#include "characters/action_table.h"
#include "characters/ai_modes.h"
#include "characters/hero_control.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_flag_state.h"
#include "characters/perso_moves.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "characters/perso_services.h"
#include "math/frame.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/model_slots.h"
#include "script/character_commands.h"
#include "script/script_action_names.h"
#include "script/script_vm.h"
#include "weapons/world_objects.h"

#include <algorithm>

namespace {

// Applies script orders and tests to characters in PersoTable. Each operation finds its record
// through Row, which turns a row below 1 into the hero's and gives null outside the table, so a
// bad row changes no record and a test on it answers 0. Posture and hero moves write the record
// first and then restart the action through StartPersoAction. Calls made after Row must use the
// row it wrote back.
constexpr int kPostureLying = 1;
constexpr int kPerceivedSeen = 2;
constexpr float kNoticeTimer = 216000.0f;
constexpr uint32_t kPostureReleaseBit = 0x1;

// The row an operation works on: the hero for a row below 1; null outside
// the table.
Perso* Row(int& row) {
  // The row is a reference so that the caller's own variable changes: passing 0 leaves HeroRow in
  // it, and later calls such as StartPersoAction(row, ...) reach the hero.
  if (row < 1) row = HeroRow;
  return ValidPersoRow(row) ? &PersoTable[row] : nullptr;
}

}  // namespace

int ScriptActionId(uint32_t position) {
  if (position >= uint32_t(kScriptActionNameCount)) return -1;
  return FindActionIdByName(ScriptActionNames[position]);
}

void SetPersoPosture(int row, int posture) {
  Perso* p = Row(row);
  if (!p) return;
  // The request is dropped, not kept for later, while the character is down or in one of these
  // impact actions. The range test relies on their ids standing together in the action table.
  if (p->aiMode == kAiDown || (p->stateCode >= A_IMPACT_JG1 && p->stateCode <= A_IMPACT_JD2)) return;
  p->posture = posture;
  ClearPersoAction(row);
  StartPersoAction(row, A_STAT, 0.0f);
}

void SetPersoBusy(int row) {
  if (Perso* p = Row(row)) p->flags |= kPersoFlagBusy;
}

int IsPersoNotBusy(int row) {
  Perso* p = Row(row);
  // An invalid row answers 0, the same as a busy character.
  return p && !(p->flags & kPersoFlagBusy) ? 1 : 0;
}

int IsPersoIdle(int row) {
  Perso* p = Row(row);
  return p && (p->aiMode == kAiIdle || p->aiMode == kAiPatrol) && p->patrolTraject == -1 ? 1 : 0;
}

void ScriptPersoNotice(int row, int other) {
  Perso* p = Row(row);
  if (!p || p->posture == kPostureLying || p->aiMode == kAiPathChase || p->aiMode == kAiGotoHideout) return;
  PersoNoticeTarget(row, other, kNoticeTimer);
}

void SetPersoAiKind(int row, int kind) {
  // This must come before Row, which overwrites a row below 1. Only such a row switches the
  // player's control: kind 0 gives it back, any other kind takes it away.
  if (row < 1) EnableHeroControl(kind == 0 ? 1 : 0);
  Perso* p = Row(row);
  if (!p) return;
  p->aiKind = kind;
  ResumePersoDefaultMode(row);
  // Stored again so that the requested kind stands whatever ResumePersoDefaultMode left in the
  // field.
  p->aiKind = kind;
  p->perceptionCount = 0;
}

void SetPersoLife(int row, int value) {
  Perso* p = Row(row);
  // A life of 1 or less counts as already dead here, so a script cannot revive the character or
  // start its death twice.
  if (!p || p->life <= 1) return;
  p->life = value;
  InitGroupLives(p->flagState, float(value));
  InitBodyPartLife(row, value);
  if (p->life > 1) return;
  // Life rests at 1, not at the value asked for: setting 0 on a character with 50 stores 0, then
  // 1, and then starts the death.
  p->life = 1;
  StartPersoAction(row, A_DEADING, 1.0f);
  KillCharacter(row);
}

void AddPersoLife(int row, int amount) {
  Perso* p = Row(row);
  if (!p) return;
  p->life += amount;
  InitGroupLives(p->flagState, float(p->life));
}

void DamagePersoByScript(int row, int amount) {
  if (Row(row)) DamageCharacter(row, amount);
}

int PersoPerceives(int row, int other) {
  Perso* p = Row(row);
  if (!p) return 0;
  const uint32_t count = std::min<uint32_t>(p->perceptionCount, kPerceptionMax);
  for (uint32_t k = 0; k < count; ++k)
    if (p->perception[k].row == other && p->perception[k].kind == kPerceivedSeen) return 1;
  return 0;
}

void OrientPerso(int row, const Quaternion& orientation, int model) {
  Perso* p = Row(row);
  if (!p) return;
  FrameSetOrientation(&p->placement, WorldFrame(), orientation);
  NormalizeFrameOrientation(&p->placement);
  if (model == 0) return;
  FrameSetOrientation(&p->model.frame, WorldFrame(), orientation);
  NormalizeFrameOrientation(&p->model.frame);
}

void RestoreBodyPartFaces(int row, int flagType) {
  Perso* p = Row(row);
  const CompiledMesh* mesh = p ? PersoSkinMesh(*p) : nullptr;
  if (!mesh) return;
  // The mesh may have more faces than the record has states; the smaller count keeps both reads
  // and writes in bounds.
  const size_t count = std::min(mesh->faceWalls.size(), size_t(kPersoFaceStateCount));
  for (size_t f = 0; f < count; ++f)
    if (int(mesh->faceWalls[f]) == flagType) p->faceStates[f] = 1;
}

// The record remembers the alpha the scripts set; the model's materials
// show it.
void SetPersoModelAlpha(int row, float alpha) {
  Perso* p = Row(row);
  if (!p) return;
  p->modelAlpha = alpha;
  SetModelAlpha(p->modelSlot, alpha);
}

void RestartHeroIdle() {
  int row = HeroRow;
  Perso* hero = Row(row);
  if (!hero) return;
  if (hero->currentWeapon != -1) HolsterWeapon();
  hero->posture = 0;
  ClearPersoAction(row);
  StartPersoAction(row, A_STAT, 0.0f);
}

void ReleaseHeroPosture() {
  int row = HeroRow;
  Perso* hero = Row(row);
  if (!hero) return;
  // Clears bit 0 and keeps the others, so posture 1 becomes 0 and 3 becomes 2.
  hero->posture &= ~int32_t(kPostureReleaseBit);
  StartPersoAction(row, A_STAT, 0.0f);
}

void StartHeroScriptedMove(int action, int heading, const Vec3& position) {
  int row = HeroRow;
  Perso* hero = Row(row);
  // A negative action, as ScriptActionId gives for a position past the names, must stop here,
  // before control is taken from the player.
  if (!hero || action < 0) return;
  EnableHeroControl(0);
  hero->aiKind = 2;
  SetPersoHeading(row, heading);
  PlacePerso(row, position);
  if (hero->currentWeapon != -1) HolsterWeapon();
  hero->posture = 0;
  ClearPersoAction(row);
  StartPersoAction(row, action, 0.0f);
  hero->flags |= kPersoFlagNotEnemy | kPersoFlagInvulnerable | kPersoFlagBusy;
  SetWaitPerso();
}
