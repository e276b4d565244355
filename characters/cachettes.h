// The AI's tactical places: hideouts (to crouch or stand in) and attack
// positions (to fire from), one Cachette per point of the level's hideout
// and attack-position trajectories. A place knows who holds it, scores
// itself for a character and the best place of a table is chosen for it.
#pragma once

#include "math/vec.h"

#include <cstdint>
#include <initializer_list>

inline constexpr int kHideMaxCachettes = 150;  // HIDE_MAX_CACHETTES
inline constexpr int kAttcMaxCachettes = 100;  // ATTC_MAX_CACHETTES
inline constexpr int kCachetteSlots = 5;
inline constexpr int32_t kCachetteFreeSlot = 1000;

enum CachetteKind : uint16_t {
  kCachetteCrouch = 0,
  kCachetteStand = 1,
  kCachetteAttack = 2,
};

struct Cachette {
  int32_t index = 0;
  uint16_t kind = kCachetteStand;
  uint16_t light = 100;  // 0 darkest .. 100 brightest
  uint16_t spare = 0;
  int32_t occupants[kCachetteSlots] = {kCachetteFreeSlot, kCachetteFreeSlot, kCachetteFreeSlot, kCachetteFreeSlot,
                                       kCachetteFreeSlot};
  int32_t enabled = 1;
  Vec3 position{0.0f, 0.0f, 0.0f};
  // A hideout's occupant faces it; an attack position's lies towards the
  // target side.
  Vec3 second{0.0f, 0.0f, 0.0f};
  Quaternion orientation{0.0f, 0.0f, 0.0f, 1.0f};
  float radius = 0.0f;
  int32_t slotsInUse = 1;
  int32_t occupantCount = 0;
  char name[3] = {0, 0, 0};  // the zone code, lower-cased

  void SetDefaults();
  void SetName(char c1, char c2);
  // The first two letters of the name against the character's zone code:
  // as stored, then with the name upper-cased.
  int MatchesZone(int row) const;
  float DistanceToHero() const;
  float DistanceToPerso(int row) const;
  // 1 when nothing blocks the segment from the character's eye to the
  // place, or when the character has no eye.
  int IsVisibleFrom(int row) const;
  // 1 when the row took a free slot in use; 0 when it is already listed or
  // no slot is free.
  int AddOccupant(int row);
  void RemoveOccupant(int row);
  // A random occupant's row; -1 when there is none.
  int PickRandomOccupant() const;
};

extern Cachette* HideoutCachettes[kHideMaxCachettes];
extern int HideoutCachetteCount;
extern Cachette* AttackCachettes[kAttcMaxCachettes];
extern int AttackCachetteCount;

// A new place at that position at the end of its table; a place that would
// exceed the table stops the game.
Cachette* InitCachetteOnPos(float x, float y, float z);
Cachette* InitAttackPosOnPos(float x, float y, float z);
// One place per point of the trajectory row (hideouts crouch for colour 255).
void InitCachettesFromTraject(int row);
void InitAttackPosFromTraject(int row);
// Frees every place of both tables and forgets the places characters hold.
void ResetCachetteCounts();
void DeleteAllCachettes();

// The integer mean of the values, each counted as at most 100; 0 when they
// sum to 0.
uint16_t AverageScore(std::initializer_list<int64_t> values);
// 0 for a place the character cannot use, else 1..100.
uint16_t ScoreCachette(const Cachette* c, int row);
// The first place of the best score; null when every score is 0.
Cachette* FindBestHideout(int row);
// The best attack position becomes the character's place (null when none
// scores); a level without attack positions fights instead.
void ChooseAttackPosition(int row);
