// Damage values scaled by the difficulty: what an attack or a shot of a
// character deals once the chosen difficulty is applied.
#pragma once

// The two factors: one for the hero's side, one for every other character.
extern float ClassZeroDamageScale;
extern float OtherDamageScale;

// The factors of the difficulty (0 easiest to 3); both 1.0 until the first
// level load sets them.
void SetDifficultyDamageScale(int difficulty);
// value times the row's factor, truncated; a product of exactly 0 gives 1.
int ScaleAttackDamage(int row, int value);
