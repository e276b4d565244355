// The AI's hideouts and attack positions: one Cachette per point of a
// hideout or attack-position trajectory, taken from the trajectory rows as
// the level's trajectories are loaded. The AI that chooses among them comes
// with the characters subsystem.
#pragma once

#include "math/vec.h"

#include <cstdint>

inline constexpr int kHideMaxCachettes = 150;  // HIDE_MAX_CACHETTES
inline constexpr int kAttcMaxCachettes = 150;  // ATTC_MAX_CACHETTES

struct Cachette {
  Vec3 position{};
  Vec3 second{};
  Quaternion orientation{0.0f, 0.0f, 0.0f, 1.0f};
  uint8_t parameters[2] = {0, 0};
};

extern Cachette* HideoutCachettes[kHideMaxCachettes];
extern int HideoutCachetteCount;
extern Cachette* AttackCachettes[kAttcMaxCachettes];
extern int AttackCachetteCount;

// One record per point of the trajectory row; points beyond a full table
// are not taken.
void InitCachettesFromTraject(int row);
void InitAttackPosFromTraject(int row);
// Sets both counts to 0 (the records are not freed).
void ResetCachetteCounts();
// Frees every record up to each count, clears the entries, counts to 0.
void DeleteAllCachettes();
