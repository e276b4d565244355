// The definition loaders and slot releases as start-up, level loads and exit
// call them. The GEN readers that fill the tables come with the resources
// subsystem; until then nothing is read, so the tables stay empty and the
// releases have nothing to give back beyond clearing the use counts.
#include "resources/level/definition_tables.h"

void InitAllBullets() {}
void ReleaseBullets() {}
void InitAllItems() {}
void ReleaseItems() {}
void InitAllWeapons() {}
void ReleaseWeapons() {}

void ClearLoadedBullets() {
  for (WeaponDef& w : WeaponDefTable) w.bulletsLoaded = 0;
}

void InitAllObjAnims(int) {}
void ReleaseObjAnims() {}
void InitAllTraject() {}
void InitLevelTrajects(int) {}
void ReleaseAllTrajects() {}
void ReleaseLevelTrajects() {}

