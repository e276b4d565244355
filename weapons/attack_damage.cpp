// Difficulty scaling of damage values; see attack_damage.h.
#include "weapons/attack_damage.h"

#include "characters/perso.h"

#include <iterator>

float ClassZeroDamageScale = 1.0f;
float OtherDamageScale = 1.0f;

namespace {

struct DifficultyScale {
  float classZero;
  float other;
};
constexpr DifficultyScale kDifficultyScales[] = {{4.0f, 0.25f}, {3.0f, 0.5f}, {2.0f, 0.5f}, {1.0f, 0.5f}};
static_assert(std::size(kDifficultyScales) == 4);

}  // namespace

void SetDifficultyDamageScale(int difficulty) {
  if (difficulty < 0) difficulty = 0;
  if (difficulty > 3) difficulty = 3;
  ClassZeroDamageScale = kDifficultyScales[difficulty].classZero;
  OtherDamageScale = kDifficultyScales[difficulty].other;
}

// An attack worth 0 still hurts by 1; small values of the other side can
// round down to 0 on the easy levels (0.75 deals nothing).
int ScaleAttackDamage(int row, int value) {
  const bool classZero = ValidPersoRow(row) && PersoTable[row].classId == 0;
  const float product = float(value) * (classZero ? ClassZeroDamageScale : OtherDamageScale);
  if (product == 0.0f) return 1;
  return int(product);
}
