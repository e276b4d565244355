// A character's attacks from the ATTACK_<i> sections of its definition
// file, and the names of the attack types.
#pragma once

#include "resources/gen_file.h"

inline constexpr int kAttackTypeCount = 6;
// The attack types by index of AttackTypeNames.
inline constexpr int kAttackTypeHand = 0;
inline constexpr int kAttackTypeStickUp = 1;
inline constexpr int kAttackTypeStick = 2;
inline constexpr int kAttackTypeGun = 3;
inline constexpr int kAttackTypeSpell = 4;
inline constexpr int kAttackTypeSphere = 5;
extern const char* const AttackTypeNames[kAttackTypeCount];

// Upper-cases text in place; the index of the type of that name ignoring
// case, -1 when none or when text is null.
int FindAttackTypeByName(char* text);
// Reads MAXATTACK attacks into the row (its handles must be loaded).
void InitGenAttackPerso(int row, GenFile& file);
