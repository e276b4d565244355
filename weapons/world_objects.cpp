// The small weapon and world-object records the game flow reads and writes
// that belong to no file of their own.
#include "weapons/world_objects.h"

#include "characters/perso.h"
#include "characters/perso_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

Vec3 DoorRayPoint{0.0f, 0.0f, 0.0f};

int DisplayedPickupIndex = -1;
float HeroReactionTimer = 0.0f;
int BoxesDirty = 0;
int DeadPersoRemovalState = 0;
float DamageFactorFirst = 1.0f;
float DamageFactorSecond = 1.0f;

