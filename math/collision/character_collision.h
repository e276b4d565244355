// The per-frame collision passes of the characters and the hero's zone
// test, and the world's ray query object, as the game frame task and
// start-up use them.
#pragma once

// The world ray query (one per run, created by InitGameManagers).
struct RayQuery {
  int hitCount = 0;
};

void GereColPerso();
void CheckCorvanWallCol();
void CheckZoneCollisionHero();
