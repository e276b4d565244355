// The fixed game-state tables, defined in the order they are built: bullets,
// inventory, a view projection, the hero constants, characters, hero state,
// trajectory players, trajectory rows, animation slots, object animations,
// then the constants and single objects. C++ destroys them in reverse order.
#include "shell/game/state/game_state_tables.h"

#include "characters/perso.h"
#include "hud/text_manager.h"
#include "resources/level/definition_tables.h"
#include "weapons/inventory.h"

#include <cmath>
#include <iterator>

BulletDef BulletDefTable[kBulletDefCount];
InventoryEntry InventoryTable[kInventoryCapacity];
ViewProjection TablesViewProjection;
// The hero's start values.
const Vec3 HeroStartPosition{-1542.0f, 0.0f, -2303.0f};
Perso PersoTable[kPersoCount];
HeroStateRecord HeroState;
TrajectoryPlayer TrajectoryPlayers[kTrajectoryPlayerCount];
TrajectEntry TrajectTable[kTrajectRowCount];
ObjAnim ObjAnimTable[kObjAnimCount];

static_assert(std::size(BulletDefTable) == 30);
static_assert(std::size(InventoryTable) == 130);
static_assert(std::size(PersoTable) == 64);
static_assert(std::size(TrajectoryPlayers) == 100);
static_assert(std::size(TrajectTable) == 250);
static_assert(std::size(ObjAnimTable) == 100);

const Vec3 UnitX{1.0f, 0.0f, 0.0f};
const Vec3 UnitY{0.0f, 1.0f, 0.0f};
const Vec3 UnitZ{0.0f, 0.0f, 1.0f};
const Vec3 NegUnitY{0.0f, -1.0f, 0.0f};
const uint32_t OpaqueBlack = 0xFF000000u;
Frame CloseAttackCamera;
TextManager TextManagerInstance;
ViewProjection ConstantsViewProjection;

uint32_t FillDwords(uint32_t* p, int count, uint32_t value) {
  for (int i = 0; i < count; ++i) p[i] = value;
  return value;
}

int FloatToInt(float value) { return static_cast<int>(std::nearbyint(value)); }

float SqrtFloat(float value) { return std::sqrt(value); }
