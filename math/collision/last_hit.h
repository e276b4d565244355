// The answer of the last world segment query. Callers run a query, test its
// 0/1 result and read this record at once; the queries are not re-entrant.
#pragma once

#include "math/vec.h"

#include <string>

class Frame;

enum : int {
  kLastHitNone = 0,
  kLastHitObject = 1,
  kLastHitPerso = 2,
};

inline constexpr float kLastHitFar = 1.0e7f;

struct LastHitRecord {
  float distance = kLastHitFar;  // world units from the segment start
  int kind = kLastHitNone;
  Vec3 worldPoint{0.0f, 0.0f, 0.0f};
  int objectIndex = 0;  // LevelObjectList index, or character slot
  int faceIndex = 0;
  int objectFlags = 0;
  char name[32] = {};
  int passesThrough = 0;  // bullet query only; kept after a miss
  Frame* partFrame = nullptr;
  std::string partName;
  int partIndex = 0;
};

extern LastHitRecord LastHit;

// distance far, kind none, point zero, object and face 0.
void ResetLastHit();
// Copies at most 31 characters and ends the text.
void SetLastHitName(const std::string& name);
