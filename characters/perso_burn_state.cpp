// The body-state step; see perso_burn_state.h.
#include "characters/perso_burn_state.h"

void UpdatePersoBodyState(PersoBurnState*, Perso*, float, int) {}
