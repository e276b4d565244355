// The fixed game-state tables built before main (their records are declared
// by their owners), the global constants built with them, and three small
// numeric helpers.
#pragma once

#include "math/frame.h"
#include "math/vec.h"
#include "view/view_projection.h"

#include <cstdint>

extern const Vec3 UnitX;
extern const Vec3 UnitY;
extern const Vec3 UnitZ;
extern const Vec3 NegUnitY;
extern const uint32_t OpaqueBlack;
extern Frame CloseAttackCamera;
// Where a new game places the hero.
extern const Vec3 HeroStartPosition;
// The view projection built with the tables.
extern ViewProjection TablesViewProjection;
extern ViewProjection ConstantsViewProjection;

// Stores value count times from p on; returns value.
uint32_t FillDwords(uint32_t* p, int count, uint32_t value);
// Rounds to nearest (the program's rounding mode).
int FloatToInt(float value);
float SqrtFloat(float value);
