// Key curves: tangents, evaluation, playback across segments, degenerate
// curves, and the best-fit buffer pools.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/key_curve.h"

namespace {

// Drives key curves through their life cycle: add keys, build, rewind, advance, evaluate. Building
// turns the keys into segments and tangents, advancing moves the current segment and its elapsed
// time, and evaluating reads the value at that position. Key edits show up only after another
// build, and the tests rewind after building and before they play. The last tests cover the pools
// that lend out the buffers, including the shared ones whose node counts outlive a single curve.
float Value(const KeyCurve& curve) {
  // Zeroed so that evaluating an unbuilt curve reads as 0 even if nothing is written. Eight floats
  // limit this helper to curves of at most eight dimensions.
  float out[8] = {};
  KeyCurveEvaluate(&curve, out);
  return out[0];
}

void AddKeys(KeyCurve* curve, const std::vector<std::pair<float, float>>& keys) {
  for (const auto& [time, value] : keys) KeyCurveAddKey(curve, &value, time);
}

// The two tangents facing the segment both equal its rise of 1, which reduces the Hermite cubic to
// a straight line, so 0.25 gives 0.25. The tangents facing outwards have no neighbouring segment
// and stay 0. Steps accumulate, and the final 5.0 runs past the end and holds the last value.
TEST(KeyCurve, TwoKeysGiveTheSmoothstepOfTheLine) {
  KeyCurve curve(1);
  AddKeys(&curve, {{0, 0}, {1, 1}});
  KeyCurveBuild(&curve);
  KeyCurveRewind(&curve);
  EXPECT_EQ(curve.coefficients[0].incomingTangent, 0.0f);
  EXPECT_EQ(curve.coefficients[0].outgoingTangent, 1.0f);
  EXPECT_EQ(curve.coefficients[1].incomingTangent, 1.0f);
  EXPECT_EQ(curve.coefficients[1].outgoingTangent, 0.0f);
  struct Step {
    float dt, value;
  } steps[] = {{0.0f, 0.0f}, {0.25f, 0.25f}, {0.25f, 0.5f}, {0.25f, 0.75f}, {5.0f, 1.0f}};
  for (const Step& s : steps) {
    KeyCurveAdvance(&curve, s.dt);
    EXPECT_FLOAT_EQ(Value(curve), s.value);
  }
}

// The elapsed time is local to the current segment. Advancing 2.5 uses up the first segment, which
// lasts 1, and leaves 1.5 in the second. Landing exactly on a key moves on to the next segment
// with 0 elapsed, but the last segment has no successor, so its elapsed time stops at its
// duration, 6 - 3 = 3.
TEST(KeyCurve, AdvanceCrossesSegmentsAndKeepsTheRemainder) {
  struct Case {
    std::vector<float> dts;
    uint32_t index;
    float elapsed;
  } cases[] = {
      {{2.5f}, 1, 1.5f},          // keys at 0, 1, 3
      {{0.5f, 0.5f}, 1, 0.0f},    // lands exactly on key 1
      {{0.9f, 0.2f}, 1, 0.1f},
      {{100.0f}, 2, 3.0f},        // stops on the last key
      {{6.5f}, 2, 3.0f},
  };
  for (const Case& c : cases) {
    KeyCurve curve(1);
    AddKeys(&curve, {{0, 10}, {1, 20}, {3, 40}, {6, 0}});
    KeyCurveBuild(&curve);
    KeyCurveRewind(&curve);
    for (float dt : c.dts) KeyCurveAdvance(&curve, dt);
    EXPECT_EQ(curve.segmentIndex, c.index);
    EXPECT_FLOAT_EQ(curve.currentSegment->elapsed, c.elapsed);
  }
  KeyCurve curve(1);
  AddKeys(&curve, {{0, 10}, {1, 20}, {3, 40}});
  KeyCurveBuild(&curve);
  KeyCurveRewind(&curve);
  KeyCurveAdvance(&curve, 50.0f);
  EXPECT_FLOAT_EQ(Value(curve), 40.0f);  // clamped at the last key
  // Rewinding must reset both the segment index and the elapsed time, or the curve would resume
  // from the clamped end.
  KeyCurveRewind(&curve);
  EXPECT_EQ(curve.segmentIndex, 0u);
  EXPECT_EQ(curve.currentSegment->elapsed, 0.0f);
  EXPECT_FLOAT_EQ(Value(curve), 10.0f);
}

// Unequal spacing is needed here: with equal gaps both weights would be 1/2 and swapping them
// would go unnoticed. An end key has one neighbour, so its inner tangent is just the difference, 4
// - 2 = 2.
TEST(KeyCurve, TangentsAreWeightedByKeySpacing) {
  KeyCurve curve(1);
  AddKeys(&curve, {{0, 0}, {1, 2}, {3, 4}});
  KeyCurveBuild(&curve);
  // Middle key: (P - P-) + (P+ - P) = 4, weights 1/3 in and 2/3 out.
  EXPECT_FLOAT_EQ(curve.coefficients[1].incomingTangent, 4.0f / 3.0f);
  EXPECT_FLOAT_EQ(curve.coefficients[1].outgoingTangent, 8.0f / 3.0f);
  EXPECT_FLOAT_EQ(curve.coefficients[2].incomingTangent, 2.0f);
  EXPECT_EQ(curve.coefficients[2].outgoingTangent, 0.0f);
}

TEST(KeyCurve, SeveralDimensionsAndRewrittenKeys) {
  KeyCurve curve(3);
  const float a[3] = {0, 10, -4}, b[3] = {2, 10, 4};
  KeyCurveAddKey(&curve, a, 0.0f);
  EXPECT_EQ(KeyCurveAddKey(&curve, b, 2.0f), 2u);
  KeyCurveBuild(&curve);
  KeyCurveRewind(&curve);
  KeyCurveAdvance(&curve, 1.0f);
  float out[3];
  KeyCurveEvaluate(&curve, out);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 10.0f);
  EXPECT_FLOAT_EQ(out[2], 0.0f);
  // KeyCurveSetKeyValues writes to the key under editCursor, here the second one. The curve is
  // then rebuilt, and the halfway values become (0 + 4) / 2 = 2 and (10 + 20) / 2 = 15.
  curve.editCursor = curve.firstKey->next;
  const float c[3] = {4, 20, 4};
  KeyCurveSetKeyValues(&curve, c);
  KeyCurveBuild(&curve);
  KeyCurveRewind(&curve);
  KeyCurveAdvance(&curve, 1.0f);
  KeyCurveEvaluate(&curve, out);
  EXPECT_FLOAT_EQ(out[0], 2.0f);
  EXPECT_FLOAT_EQ(out[1], 15.0f);
}

// Keys at one time make segments of zero duration, where both elapsed / duration and the spacing
// weights could become 0 / 0. In the last case key 1 has gaps of 1 and 0, so its incoming tangent
// is the full 4 + 2 = 6. Halfway through the first segment the cubic gives (0 + 4) / 2 + (4 - 6) /
// 8 = 1.75.
TEST(KeyCurve, DegenerateCurvesGiveNumbers) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> keys;
    float expected;  // after advancing 0.5
  } cases[] = {
      {"no keys", {}, 0.0f},
      {"one key", {{0, 7}}, 7.0f},
      {"two keys at one time", {{1, 3}, {1, 5}}, 5.0f},
      {"three keys at one time", {{1, 3}, {1, 5}, {1, 9}}, 9.0f},
      {"a repeated time inside", {{0, 0}, {1, 4}, {1, 6}, {2, 8}}, 1.75f},
  };
  for (const Case& c : cases) {
    KeyCurve curve(1);
    EXPECT_EQ(Value(curve), 0.0f) << c.name;  // not built yet
    // Advancing before the first build must be harmless, since no segment exists yet.
    KeyCurveAdvance(&curve, 1.0f);
    AddKeys(&curve, c.keys);
    KeyCurveBuild(&curve);
    KeyCurveRewind(&curve);
    EXPECT_FALSE(std::isnan(Value(curve))) << c.name;
    KeyCurveAdvance(&curve, 0.5f);
    EXPECT_FLOAT_EQ(Value(curve), c.expected) << c.name;
    KeyCurveAdvance(&curve, 10.0f);
    EXPECT_FALSE(std::isnan(Value(curve))) << c.name;
  }
}

// The built segments are a snapshot. Two keys give one segment, and the keys added later don't
// extend it, so playback still stops at value 1 until the rebuild reaches 9.
TEST(KeyCurve, KeysAddedAfterABuildWaitForTheNextBuild) {
  KeyCurve curve(1);
  AddKeys(&curve, {{0, 0}, {1, 1}});
  KeyCurveBuild(&curve);
  KeyCurveRewind(&curve);
  AddKeys(&curve, {{2, 5}, {3, 9}});
  KeyCurveAdvance(&curve, 10.0f);
  EXPECT_EQ(curve.segmentIndex, 0u);
  EXPECT_FLOAT_EQ(Value(curve), 1.0f);
  KeyCurveBuild(&curve);
  KeyCurveRewind(&curve);
  KeyCurveAdvance(&curve, 10.0f);
  EXPECT_FLOAT_EQ(Value(curve), 9.0f);
}

TEST(KeyCurvePools, BestFitReuse) {
  BufferPool<float> pool(false);
  float* b16 = GetPooledFloatArray(pool, 16);
  float* b12 = GetPooledFloatArray(pool, 12);
  float* b4 = GetPooledFloatArray(pool, 4);
  b12[0] = 42.0f;
  pool.GiveBack(b16);
  pool.GiveBack(b12);
  pool.GiveBack(b4);
  EXPECT_EQ(GetPooledFloatArray(pool, 10), b12);  // the smallest that fits
  EXPECT_EQ(b12[0], 42.0f);                       // contents kept
  // Only the buffers of 16 and 4 are free at this point, so a new one of exactly 20 is made. The
  // node count of 4 covers lent and free buffers alike.
  float* fresh = GetPooledFloatArray(pool, 20);   // nothing free is big enough
  EXPECT_NE(fresh, b16);
  EXPECT_EQ(pool.Capacity(fresh), 20u);
  EXPECT_EQ(pool.NodeCount(), 4u);
  EXPECT_EQ(GetPooledFloatArray(pool, 10), b16);  // b12 is in use now
  // Only the buffer of 4 is still free, so this request also creates a new one.
  float* another = GetPooledFloatArray(pool, 10);
  EXPECT_EQ(pool.Capacity(another), 10u);

  // Equal capacities: the most recently created wins.
  BufferPool<KeySegment> segments(true);
  KeySegment* older = segments.Get(8);
  KeySegment* newer = segments.Get(8);
  EXPECT_EQ(newer[7].duration, 0.0f);  // zero-filled
  segments.GiveBack(older);
  segments.GiveBack(newer);
  EXPECT_EQ(segments.Get(5), newer);
}

TEST(KeyCurvePools, RebuildingAWarmCurveAllocatesNothing) {
  KeyCurve curve(5);
  const float values[5] = {1, 2, 3, 4, 5};
  for (int i = 0; i < 20; ++i) KeyCurveAddKey(&curve, values, static_cast<float>(i));
  KeyCurveBuild(&curve);
  // Counts are compared with this baseline and not with fixed numbers, because the pools are
  // shared and earlier curves may have left nodes in them.
  const uint32_t segmentNodes = SegmentTablePool().NodeCount();
  const uint32_t coefficientNodes = CoefficientPool().NodeCount();
  const uint32_t valueNodes = ValueArrayPool().NodeCount();
  for (int round = 0; round < 10; ++round) {
    KeyCurveClear(&curve);
    for (int i = 0; i < 20; ++i) KeyCurveAddKey(&curve, values, static_cast<float>(i));
    KeyCurveBuild(&curve);
    // A second build without a clear must also manage with the buffers it already has, or the
    // counts could grow.
    KeyCurveBuild(&curve);
  }
  EXPECT_EQ(SegmentTablePool().NodeCount(), segmentNodes);
  EXPECT_EQ(CoefficientPool().NodeCount(), coefficientNodes);
  EXPECT_EQ(ValueArrayPool().NodeCount(), valueNodes);
}

}  // namespace
