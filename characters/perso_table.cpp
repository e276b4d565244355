// The character tables: the 64 records (row 0 is the hero), the hero's extra
// record and the trajectory players, all empty until start-up loads the hero.
#include "characters/perso.h"

#include <iterator>

Perso PersoTable[kPersoCount];
HeroStateRecord HeroState;
TrajectoryPlayer TrajectoryPlayers[kTrajectoryPlayerCount];
static_assert(std::size(PersoTable) == 64);
static_assert(std::size(TrajectoryPlayers) == 100);
