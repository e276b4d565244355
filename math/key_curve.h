// A smooth curve through keys in N dimensions, played forward in time:
// cubic Hermite interpolation with tangents from the neighbouring keys,
// weighted by the key spacing. Add keys in increasing time order, build,
// rewind, then advance by time steps and evaluate the current values.
#pragma once

#include <cstdint>

#include "math/key_curve_pool.h"

struct KeyNode {
  float time;
  float* values;  // N values, from ValueArrayPool
  KeyNode* next;
};

struct KeySegment {
  float duration;
  float elapsed;
};

struct KeyCoefficient {
  float value;
  float incomingTangent;
  float outgoingTangent;
};

// The three global pools, created before the first curve and freed at exit.
BufferPool<float>& ValueArrayPool();
BufferPool<KeySegment>& SegmentTablePool();
BufferPool<KeyCoefficient>& CoefficientPool();
float* GetPooledFloatArray(BufferPool<float>& pool, uint32_t n);
KeySegment* GetPooledSegmentTable(uint32_t n);
KeyCoefficient* GetPooledCoefficients(uint32_t n);

class KeyCurve {
 public:
  explicit KeyCurve(uint32_t dimension);
  KeyCurve(const KeyCurve&) = delete;
  KeyCurve& operator=(const KeyCurve&) = delete;
  ~KeyCurve();

  uint32_t keyCount = 0;
  uint32_t segmentIndex = 0;
  uint32_t dimension;
  KeyNode* firstKey = nullptr;
  // Set and moved by the caller (to firstKey, then along next) to rewrite
  // key values with KeyCurveSetKeyValues.
  KeyNode* editCursor = nullptr;
  KeySegment* segments = nullptr;             // builtCount entries
  KeyCoefficient* coefficients = nullptr;     // builtCount x N, key-major
  KeySegment* currentSegment = nullptr;
  KeyCoefficient* currentCoefficients = nullptr;
  // Keys the buffers were built for: keys added after a build are not played
  // until the next build.
  uint32_t builtCount = 0;
};

// Appends a key with a copy of the N values; returns the new key count.
uint32_t KeyCurveAddKey(KeyCurve* curve, const float* values, float time);
// Copies N values into the key under the edit cursor (nothing without one).
void KeyCurveSetKeyValues(KeyCurve* curve, const float* values);
// Takes fresh buffers and computes the values, durations and tangents.
void KeyCurveBuild(KeyCurve* curve);
void KeyCurveRewind(KeyCurve* curve);
// Moves the play position forward; the curve stops on its last key and
// carries any overshoot from segment to segment.
void KeyCurveAdvance(KeyCurve* curve, float dt);
// Writes the N values at the play position. A built curve of one key gives
// that key's values; one without keys (or not built) gives zeros.
void KeyCurveEvaluate(const KeyCurve* curve, float* out);
// Deletes every key and gives the buffers back; the dimension stays.
void KeyCurveClear(KeyCurve* curve);
