// The character tables: the 64 records (row 0 is the hero), the hero's extra
// record and the trajectory players, all empty until start-up loads the hero.
#include "characters/perso.h"

#include <algorithm>
#include <iterator>

Perso PersoTable[kPersoCount];
HeroStateRecord HeroState;
TrajectoryPlayer TrajectoryPlayers[kTrajectoryPlayerCount];
static_assert(std::size(PersoTable) == 64);
static_assert(std::size(TrajectoryPlayers) == 100);

Perso* HeroPerso = nullptr;
Perso* ControlledPerso = nullptr;
int HeroRow = 0;
HeroStateRecord* HeroStatePointer = nullptr;
HeroStateRecord* ControlledHeroStatePointer = nullptr;

// A record is built free: no animations, every face present. Its row number
// is given by the first reset (ResetAllPersoRows at start-up).
Perso::Perso() : row(0) {
  for (auto& group : animHandles)
    for (int32_t& h : group) h = -1;
  std::fill(std::begin(faceStates), std::end(faceStates), uint8_t(1));
}

void HeroStateRecord::Init() {
  zoneCount = zoneEntryCount = 0;
  heroAim = HeroAim();
  for (int i = 0; i < 30; ++i) torsoRest[i] = torsoRestShooting[i] = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
  aimRecord = AimRecord();
  heroName.clear();
  for (auto& n : zoneNames) n.clear();
  eyebrowNode = leftArmNode = rightHandNode = nullptr;
  std::fill(std::begin(legNodes), std::end(legNodes), nullptr);
  value = 0.0f;
}
