// Damage values scaled by the difficulty: what an attack or a shot of a
// character deals once the chosen difficulty is applied.
#pragma once

// The two factors: one for the hero's side, one for every other character.
extern float ClassZeroDamageScale;
extern float OtherDamageScale;

// value times the row's factor, truncated; a product of exactly 0 gives 1.
int ScaleAttackDamage(int row, int value);
