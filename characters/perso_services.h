// What the rest of the game asks of the characters subsystem beyond the
// record's own operations: the hero's weapon, voices, aim and legs for the
// collision pass, and the relations between characters (the action requests
// and the moves, in their own headers, come with it for the callers).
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

// Moves the selected weapon's model under the named node of the
// character's skeleton, keeping it in place; nothing without the node.
void AttachWeaponToNode(int row, const char* nodeName);
// The weapon in the hand goes to the holster node.
void HolsterWeapon();
// A random line of the situation's list (kind 0 a hit character, 1 an item
// taken, 2 idle, 3 hurt, 4 other), never the one spoken last; nothing while
// the controlled character is dead or speaking.
void SayRandomHeroLine(int kind, int argument);
// The text id of the last line spoken, -1 before any.
extern int LastHeroLineId;

