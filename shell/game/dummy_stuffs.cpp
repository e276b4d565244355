// MangeDummyStuffs: the hero's reaction timer while armed, the hero's random
// remarks when enemies are in sight, and the rule of zone "SD" that removes
// the character SD_RAZOVE1B_02.
#include "characters/perso.h"
#include "characters/perso_services.h"
#include "platform/ascii.h"
#include "platform/random.h"
#include "shell/game/play_steps.h"
#include "shell/frame_state.h"
#include "weapons/world_objects.h"

#include <cstring>
#include <string>

namespace {
// Runs three independent steps from MangeDummyStuffs, each of which does nothing without a hero.
// The remark step waits for the one-second interval flag, so UpdateIntervalFlags sets its pace;
// the other two act on every call.
constexpr int kSeen = 2;
constexpr int kRemarkSituation = 2;

void MaybeRemarkOnEnemies() {
  if (!HeroPerso || HeroPerso->perceptionCount < 1) return;
  int n = 0;
  int count = HeroPerso->perceptionCount;
  if (count > kPerceptionMax) count = kPerceptionMax;
  for (int i = 0; i < count; ++i) {
    const PerceptionEntry& e = HeroPerso->perception[i];
    if (!ValidPersoRow(e.row)) continue;
    if (IsPersoEnemy(HeroRow, e.row) && PersoTable[e.row].life > 1 && e.kind == kSeen) ++n;
  }
  float r = static_cast<float>(platform::Rand()) * 100.0f / 32767.0f;
  // The chance grows with the enemies seen, and none means silence. A Rand of 1000 gives r of
  // about 3.05: too high for one enemy (below 2), low enough for two (below 5).
  bool speak = (n == 1 && r < 2.0f) || ((n == 2 || n == 3) && r < 5.0f) || (n > 3 && r < 10.0f);
  if (speak) SayRandomHeroLine(kRemarkSituation, n);
}

void ApplyZoneSdRule() {
  if (!HeroPerso || std::strcmp(HeroPerso->zoneCode, "SD") != 0) return;
  for (int row = 0; row < kPersoCount; ++row) {
    Perso& p = PersoTable[row];
    if (!IsPersoPresent(&p) || UpperCasedAscii(p.instanceName) != "SD_RAZOVE1B_02") continue;
    // Cleared first, so that the damage meets a character no longer marked invulnerable.
    p.flags &= ~kPersoFlagInvulnerable;
    DamageCharacter(row, 10000);
  }
}
}  // namespace

void MangeDummyStuffs() {
  if (HeroPerso && HeroPerso->currentWeapon != -1) HeroReactionTimer = 1.0f;
  if (IntervalSecond()) MaybeRemarkOnEnemies();
  ApplyZoneSdRule();
}
