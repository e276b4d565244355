// Script commands on characters: the operations behind the character
// instructions, some of which the action and AI code also use. A row below
// 1 means the hero (HeroRow) unless an operation says otherwise.
#pragma once

#include "math/vec.h"

#include <cstdint>

// The action id of the script action position (its name looked up in the
// action table); -1 for a position outside the names and for the four
// names the action table lacks.
int ScriptActionId(uint32_t position);

// Nothing while the character is down (AI mode 19) or in a leg impact
// (actions 27 to 30); otherwise the posture group becomes `posture`, the
// upper-body action is cleared and A_STAT starts without a blend.
void SetPersoPosture(int row, int posture);

// The busy flag (0x800): set by the scripted actions, cleared by the
// action system at every action end; a slot can wait for it to clear.
void SetPersoBusy(int row);
int IsPersoNotBusy(int row);
// 1 when the character patrols nowhere in AI mode 1 or 8.
int IsPersoIdle(int row);
// The character notices the other unless it lies down or is in AI mode 18
// or 7.
void ScriptPersoNotice(int row, int other);
// The AI kind; for the hero, kind 0 hands it to the player.
void SetPersoAiKind(int row, int kind);
// Sets the life of a living character (life above 1) with its group and
// body-part lives; a value of 1 or less kills it.
void SetPersoLife(int row, int value);
// Adds to the life without a death test: only damage and SetPersoLife kill.
void AddPersoLife(int row, int amount);
void DamagePersoByScript(int row, int amount);
// 1 when the character has seen the other (a perception entry of kind 2).
int PersoPerceives(int row, int other);
// The character's placement (and with `model` its model frame) gets the
// orientation, relative to the world: set, not added.
void OrientPerso(int row, const Quaternion& orientation, int model);
// The faces of that flag type on the character's first mesh are present
// again; removed nodes stay removed.
void RestoreBodyPartFaces(int row, int flagType);
void SetPersoModelAlpha(int row, float alpha);
// The hero holsters its weapon and stands idle.
void RestartHeroIdle();
void ReleaseHeroPosture();
// The hero, out of the player's hands, is placed with the heading and plays
// the action, busy and unharmed; the slot waits until it is no longer busy.
// An action id of -1 names no action: nothing happens.
void StartHeroScriptedMove(int action, int heading, const Vec3& position);
