// The game's integer angle unit (a full turn is 4096 units, kept in 0..4095
// by masking with 0xFFF), yaw and pitch between two points in that unit,
// clamped interpolation, distances and the shorter turning direction.
#pragma once

#include <cstdint>

#include "math/vec.h"

constexpr int32_t kAngleFullTurn = 4096;
constexpr int32_t kAngleHalfTurn = 2048;
constexpr int32_t kAngleQuarterTurn = 1024;
constexpr int32_t kAngleMask = 0xFFF;
constexpr double kDegreesToAngleUnits = 11.377777777777778;  // 4096 / 360

// Written by GetYawPitch and GetYaw (LastPitch by GetYawPitch only) and read
// by the AI and hero code after the call.
extern int32_t LastYaw;
extern int32_t LastPitch;

float FloatAbs(float x);
// a when t <= 0 or t is not a number, b when t >= 1, else a + t (b - a).
float LerpClamped(float a, float b, float t);
// a + (b - a) num / den.
float LerpRatio(float a, float b, float num, float den);
Vec3* Vec3LerpClamped(Vec3* result, const Vec3& a, const Vec3& b, float t);
float Distance2D(float x1, float y1, float x2, float y2);
float DistanceWithDelta(const Vec3& a, const Vec3& b);

// The yaw and pitch of the direction between two points, in angle units.
// Sets LastYaw and LastPitch and returns the pitch (1024 when the points
// are level). Coinciding points give 0 for both.
int32_t GetYawPitch(const Vec3& from, const Vec3& to);
// The yaw only; LastPitch is left unchanged.
void GetYaw(const Vec3& from, const Vec3& to);

// 0 when a equals b, else the turning sign: -1 when b lies less than half a
// turn above a, 1 when a lies less than half a turn above b (exactly half a
// turn apart: 1 when a < b, -1 when a > b).
int AngleTurnDirection(int32_t a, int32_t b);

// Predicates on a character's actions. They take the action number read
// from the character record: the action held in its action slot, or its
// current action for GetPersoStickAction.
int32_t IsPersoStickingUp(int32_t slotAction);      // 134 for A_STICKUP (134), else 0
int32_t GetPersoStickAction(int32_t currentAction);  // the action for A_STICK..A_STICK_4 (83..87), else 0
int32_t IsPersoStanding(int32_t slotAction);         // 1 for A_STAT, A_STAT_1, A_STAT_2 (0, 78, 79)
