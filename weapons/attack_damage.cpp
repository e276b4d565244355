// Difficulty scaling of damage values; see attack_damage.h.
#include "weapons/attack_damage.h"

float ClassZeroDamageScale = 1.0f;
float OtherDamageScale = 1.0f;

// The character classes come with the characters subsystem: until then
// every row takes the hero side's factor.
int ScaleAttackDamage(int row, int value) {
  (void)row;
  const float product = float(value) * ClassZeroDamageScale;
  if (product == 0.0f) return 1;
  return int(product);
}
