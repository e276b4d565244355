// What the rest of the game asks of the characters subsystem beyond the
// record's own operations: the hero's weapon, the hero's aim and legs for
// the collision pass, and the relations between characters (the action
// requests and the moves, in their own headers, come with it for the
// callers). The weapon and voices come with later parts of the subsystem;
// until then these keep only the record fields the game flow reads and
// writes.
#pragma once

#include "characters/hero_aim.h"
#include "characters/path_search.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_moves.h"
#include "characters/perso_perception.h"
#include "characters/perso_record.h"
#include "characters/traject_players.h"

// Shared with the hero's mouse look, cleared by the play-state reset.
extern float MouseLookSpeeds[3];

void AttachWeaponToNode(int row, const char* nodeName);
void HolsterWeapon();
void SayRandomHeroLine(int situation, int count);
